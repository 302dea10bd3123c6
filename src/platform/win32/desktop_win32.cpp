#include "platform/win32/desktop_win32.h"

#include <dwmapi.h>

#include "platform/failure.h"
#include "platform/win32/gdi_win32.h"

namespace capzelt::platform {

uint16_t Win32HotKeyService::AddAtom(const std::string& name) {
  win32::GlobalAtom atom(GlobalAddAtomA(name.c_str()));
  const uint16_t value = atom.Get();
  if (atom) atoms_.emplace(value, std::move(atom));
  return value;
}

void Win32HotKeyService::DeleteAtom(uint16_t atom) {
  const auto it = atoms_.find(atom);
  if (it != atoms_.end()) atoms_.erase(it);
}

bool Win32HotKeyService::Register(int id, unsigned modifiers, unsigned key) {
  win32::HotKeyRegistration hotKey(window_, id, modifiers, key);
  if (!hotKey.Registered()) return false;
  hotKeys_.insert_or_assign(id, std::move(hotKey));
  return true;
}

void Win32HotKeyService::Unregister(int id) { hotKeys_.erase(id); }

int Win32Screen::Width() { return GetSystemMetrics(SM_CXSCREEN); }
int Win32Screen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

Bitmap Win32Screen::Grab(const Rect& area) {
  Bitmap picture(area.Width(), area.Height());
  if (picture.Empty()) return picture;
  const Rect shown = area.Intersect(Bounds());

  const win32::ScreenDC screen(GetDC(nullptr));
  if (!screen) throw Failure(Failure::kOutOfResources);
  const win32::MemoryDC memory(CreateCompatibleDC(screen.Get()));
  const win32::GdiBitmap bitmap(CreateCompatibleBitmap(screen.Get(), picture.width, picture.height));
  if (!memory || !bitmap) throw Failure(Failure::kOutOfResources);
  {
    const win32::Selection select(memory.Get(), bitmap.Get());
    // White where the area leaves the screen; the copy covers all the rest.
    if (shown != area) PatBlt(memory.Get(), 0, 0, picture.width, picture.height, WHITENESS);
    // A refused copy (a secure desktop in front) must not pass for a white picture.
    if (!shown.Empty() &&
        !StretchBlt(memory.Get(), shown.left - area.left, shown.top - area.top, shown.Width(),
                    shown.Height(), screen.Get(), shown.left, shown.top, shown.Width(),
                    shown.Height(), SRCCOPY))
      throw Failure(Failure::kOutOfResources);
  }
  BITMAPINFO info = win32::TopDown32(picture.width, picture.height);
  if (GetDIBits(memory.Get(), bitmap.Get(), 0, UINT(picture.height), picture.pixels.data(), &info,
                DIB_RGB_COLORS) != picture.height)
    throw Failure(Failure::kOutOfResources);
  return picture;
}

bool Win32WindowInfo::ForegroundWindow(Rect& rect, std::optional<Rect>& visibleFrame,
                                       bool& zoomed) {
  HWND window = GetForegroundWindow();
  RECT r;
  if (!window || !GetWindowRect(window, &r)) return false;
  rect = win32::FromRECT(r);
  // Physical pixels, like GetWindowRect in a per-monitor aware program.
  RECT frame;
  visibleFrame.reset();
  if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)))
    visibleFrame = win32::FromRECT(frame);
  zoomed = IsZoomed(window) != FALSE;
  return true;
}

Rect Win32WindowInfo::WorkArea() {
  RECT r = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return win32::FromRECT(r);
}

Rect Win32WindowInfo::DesktopRect() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace capzelt::platform
