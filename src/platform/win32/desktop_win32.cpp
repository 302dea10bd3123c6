#include "platform/win32/desktop_win32.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

#include "platform/failure.h"
#include "platform/win32/enumerate_win32.h"
#include "platform/win32/gdi_win32.h"

namespace capzelt::platform {

uint16_t Win32HotKeyService::AddAtom(const std::string& name) {
  win32::GlobalAtom atom(GlobalAddAtomA(name.c_str()));
  // Read before the atom is moved into the map; 0, the system's refusal, is returned but not
  // stored.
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
  // A refused key leaves the map, and so an earlier registration under this id, as it was.
  if (!hotKey.Registered()) return false;
  hotKeys_.insert_or_assign(id, std::move(hotKey));
  return true;
}

void Win32HotKeyService::Unregister(int id) { hotKeys_.erase(id); }

std::vector<Monitor> Win32Screen::Monitors() {
  std::vector<Monitor> monitors;
  win32::ForEachMonitor([&](HMONITOR handle) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(handle, &info)) return true;
    UINT dpiX = 96, dpiY = 96;
    if (FAILED(GetDpiForMonitor(handle, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) dpiX = 96;
    monitors.push_back({win32::FromRECT(info.rcMonitor), win32::FromRECT(info.rcWork),
                        int(dpiX), (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return true;
  });
  return monitors;
}

Size DragSizeAt(int dpi) {
  return {GetSystemMetricsForDpi(SM_CXDRAG, UINT(dpi)),
          GetSystemMetricsForDpi(SM_CYDRAG, UINT(dpi))};
}

Bitmap Win32Screen::Grab(const Rect& area, const std::vector<Rect>& shown) {
  Bitmap picture(area.Width(), area.Height());
  if (picture.Empty() || shown.empty()) return picture;

  // The parts come through a band of a few megabytes, not a bitmap of the whole area, so that
  // the picture is the only copy of the screen the grab holds.
  constexpr size_t kBandBytes = size_t(4) << 20;
  int widest = 0;
  for (const Rect& part : shown) widest = std::max(widest, part.Intersect(area).Width());
  // A widest part of 1920 pixels needs 7680 bytes a row, so the band holds 546 rows and a part
  // 1080 high takes two copies, of 546 and 534 rows. At least one row is kept however wide the
  // part.
  const int bandRows = int(std::max<size_t>(1, kBandBytes / (size_t(widest) * 4)));

  const win32::ScreenDC screen(GetDC(nullptr));
  if (!screen) throw Failure(Failure::kOutOfResources);
  const win32::MemoryDC memory(CreateCompatibleDC(screen.Get()));
  if (!memory) throw Failure(Failure::kOutOfResources);
  BITMAPINFO info = win32::TopDown32(widest, std::min(bandRows, picture.height));
  void* bits = nullptr;
  const win32::GdiBitmap band(
      CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!band) throw std::bad_alloc();
  // Declared after the device context and the band, so it is destroyed before them: GDI does not
  // delete a bitmap that is still selected.
  const win32::Selection select(memory.Get(), band.Get());
  const size_t bandStride = size_t(widest) * 4;
  for (const Rect& whole : shown) {
    const Rect part = whole.Intersect(area);
    if (part.Empty()) continue;
    for (int top = part.top; top < part.bottom; top += bandRows) {
      const int rows = std::min(bandRows, part.bottom - top);
      // A refused copy (a secure desktop in front) must not pass for a white picture.
      if (!BitBlt(memory.Get(), 0, 0, part.Width(), rows, screen.Get(), part.left, top, SRCCOPY))
        throw Failure(Failure::kOutOfResources);
      // GDI may batch drawing calls; the section's memory can be read only once they have been
      // carried out.
      GdiFlush();
      // Screen coordinates become picture offsets by subtracting the area's origin: with area.left
      // at -1920, a part starting at 0 lands 7680 bytes into the row. The source steps by the
      // band's stride, also for parts narrower than the widest.
      for (int y = 0; y < rows; ++y)
        std::memcpy(picture.Row(top - area.top + y) + size_t(part.left - area.left) * 4,
                    static_cast<const uint8_t*>(bits) + size_t(y) * bandStride,
                    size_t(part.Width()) * 4);
    }
  }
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
  // Cleared first, so that a failed query does not leave the caller's earlier frame standing.
  visibleFrame.reset();
  if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)))
    visibleFrame = win32::FromRECT(frame);
  zoomed = IsZoomed(window) != FALSE;
  return true;
}

// Only calls that read what the system keeps of a window: none sends it a message, so a hung
// program cannot stall the overlay. Each question about another program's window is a trip to
// the window server under Wine (some 40 us on a loaded machine, a visibility test two of
// them): as few as will do, the class name asked only of the shell's windows and of ours.
std::vector<TopLevelWindow> Win32WindowList::TopLevelWindows() {
  const DWORD self = GetCurrentProcessId();
  DWORD shell = 0;  // the process of the shell's desktop window
  if (HWND desktop = GetShellWindow()) GetWindowThreadProcessId(desktop, &shell);
  std::vector<TopLevelWindow> found;
  win32::ForEachTopLevelWindow([&](HWND w) {
    // A top-level window's own WS_VISIBLE is what IsWindowVisible tells of it.
    if ((GetWindowLongPtrW(w, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE)) != WS_VISIBLE)
      return true;
    if (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TRANSPARENT) return true;
    // Windows on another virtual desktop and suspended store apps are cloaked: visible to the
    // system, not on the screen. Wine answers E_NOTIMPL: then none is.
    BOOL cloaked = FALSE;
    if (FAILED(DwmGetWindowAttribute(w, DWMWA_CLOAKED, &cloaked, sizeof cloaked)))
      cloaked = FALSE;
    if (cloaked) return true;
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == self || process == shell) {
      wchar_t cls[64] = L"";
      GetClassNameW(w, cls, 64);
      // The shell's desktop, behind every window: where it shows, the monitor is outlined.
      if (!wcscmp(cls, L"Progman") || !wcscmp(cls, L"WorkerW")) return true;
      if (process == self &&
          std::find(oursListed_.begin(), oursListed_.end(), cls) == oursListed_.end())
        return true;
    }
    RECT r;
    if (!GetWindowRect(w, &r)) return true;
    TopLevelWindow window{win32::FromRECT(r), std::nullopt, IsZoomed(w) != FALSE};
    RECT frame;
    if (SUCCEEDED(DwmGetWindowAttribute(w, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)))
      window.visibleFrame = win32::FromRECT(frame);
    found.push_back(window);
    return true;
  });
  return found;
}

}  // namespace capzelt::platform
