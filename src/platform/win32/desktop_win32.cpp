#include "platform/win32/desktop_win32.h"

#include <algorithm>
#include <stdexcept>

namespace capzelt::platform {

namespace {
HWND g_appWindow = nullptr;
std::wstring g_appTitle;

// Owners of the GDI objects a screen grab needs.
struct ScreenDC {
  HDC dc = GetDC(nullptr);
  ~ScreenDC() { if (dc) ReleaseDC(nullptr, dc); }
};
struct MemoryDC {
  HDC dc;
  explicit MemoryDC(HDC like) : dc(CreateCompatibleDC(like)) {}
  ~MemoryDC() { if (dc) DeleteDC(dc); }
};
struct GdiBitmap {
  HBITMAP bitmap;
  GdiBitmap(HDC like, int w, int h) : bitmap(CreateCompatibleBitmap(like, w, h)) {}
  ~GdiBitmap() { if (bitmap) DeleteObject(bitmap); }
};
struct Selection {
  HDC dc;
  HGDIOBJ old;
  Selection(HDC d, HGDIOBJ obj) : dc(d), old(SelectObject(d, obj)) {}
  ~Selection() { SelectObject(dc, old); }
};

[[noreturn]] void OutOfResources() { throw std::runtime_error("Out of system resources"); }
}  // namespace

std::wstring Widen(const std::string& text, UINT codePage) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

void SetApplicationWindow(HWND window, const std::string& title) {
  g_appWindow = window;
  g_appTitle = Widen(title);
}

HWND ApplicationWindow() { return g_appWindow; }

void ShowErrorBox(const std::string& text) {
  std::wstring message = Widen(text, CP_ACP);
  if (message.empty() || message.back() != L'.') message += L'.';
  MessageBoxW(g_appWindow, message.c_str(), g_appTitle.c_str(), MB_ICONERROR | MB_OK);
}

uint16_t Win32HotKeyService::AddAtom(const std::string& name) { return GlobalAddAtomA(name.c_str()); }
void Win32HotKeyService::DeleteAtom(uint16_t atom) { GlobalDeleteAtom(atom); }
bool Win32HotKeyService::Register(int id, unsigned modifiers, unsigned key) {
  return RegisterHotKey(window_, id, modifiers, key) != FALSE;
}
void Win32HotKeyService::Unregister(int id) { UnregisterHotKey(window_, id); }

int Win32Screen::Width() { return GetSystemMetrics(SM_CXSCREEN); }
int Win32Screen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

Bitmap Win32Screen::Grab(const Rect& area) {
  Bitmap picture(area.Width(), area.Height());
  if (picture.Empty()) return picture;
  const int left = std::max(area.left, 0), top = std::max(area.top, 0);
  const int right = std::min(area.right, Width()), bottom = std::min(area.bottom, Height());

  ScreenDC screen;
  if (!screen.dc) OutOfResources();
  MemoryDC memory(screen.dc);
  GdiBitmap bitmap(screen.dc, picture.width, picture.height);
  if (!memory.dc || !bitmap.bitmap) OutOfResources();
  {
    Selection select(memory.dc, bitmap.bitmap);
    // White where the area leaves the screen; the copy covers all the rest.
    if (left != area.left || top != area.top || right != area.right || bottom != area.bottom)
      PatBlt(memory.dc, 0, 0, picture.width, picture.height, WHITENESS);
    // A refused copy (a secure desktop in front) must not pass for a white picture.
    if (right > left && bottom > top &&
        !StretchBlt(memory.dc, left - area.left, top - area.top, right - left, bottom - top,
                    screen.dc, left, top, right - left, bottom - top, SRCCOPY))
      OutOfResources();
  }
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (GetDIBits(memory.dc, bitmap.bitmap, 0, UINT(picture.height), picture.pixels.data(), &info,
                DIB_RGB_COLORS) != picture.height)
    OutOfResources();
  return picture;
}

bool Win32WindowInfo::ForegroundWindow(Rect& rect, bool& zoomed) {
  HWND window = GetForegroundWindow();
  RECT r;
  if (!window || !GetWindowRect(window, &r)) return false;
  rect = {r.left, r.top, r.right, r.bottom};
  zoomed = IsZoomed(window) != FALSE;
  return true;
}

Rect Win32WindowInfo::WorkArea() {
  RECT r = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right, r.bottom};
}

Rect Win32WindowInfo::DesktopRect() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace capzelt::platform
