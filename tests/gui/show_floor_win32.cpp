// show_floor: what the region overlay's opening costs under Wine when the program's own work is
// taken away, and where the overlay's time goes. Started over the test picture, it grabs the
// screen and darkens it with the overlay's own code once, then waits for hot keys:
//   Ctrl+Alt+S  show: a new topmost full-screen popup window painting the prepared picture,
//               made, shown and painted as the overlay window does it (the show floor);
//   Ctrl+Alt+R  replay: the overlay's steps from the start: grab, darken, then as Ctrl+Alt+S;
//   Ctrl+Alt+K  kept: as Ctrl+Alt+S, but one window, hidden between shows instead of destroyed.
// Esc closes the window (hides it for Ctrl+Alt+K); a replay's pictures are freed then.
// Each hot key appends a line to the log: its mode, then pairs "<step> <QueryPerformanceCounter
// in ms>" for hotkey (WM_HOTKEY arrived), grabbed, darkened (replay only), created
// (CreateWindowEx returned), shown (ShowWindow and SetForegroundWindow returned), drawn (the
// first WM_PAINT's SetDIBitsToDevice returned) and painted (UpdateWindow returned: that WM_PAINT
// is done). When the pixels reach the X server is seen from outside (tests/gui/bench_gui.py).
//
//   show_floor.exe --ready FILE --log FILE
// FILE names are Windows paths; the ready file is written once the picture is prepared and the
// hot keys are taken. Exit code 2: a hot key is taken by another program.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>

#include "capture/monitors.h"
#include "capture/overlay.h"
#include "platform/win32/desktop_win32.h"

namespace {

enum Mode { kShow = 1, kReplay, kKept };
const wchar_t kClass[] = L"ShowFloor";

struct State {
  capzelt::platform::Win32Screen screen;
  std::unique_ptr<capzelt::RegionOverlay> prepared;  // the picture shown by kShow and kKept
  std::unique_ptr<capzelt::RegionOverlay> replayed;  // kReplay's own, while its window is open
  const capzelt::Bitmap* shown = nullptr;
  HWND window = nullptr;
  HWND kept = nullptr;
  capzelt::Rect area;  // of the virtual screen that the picture shows
  FILE* log = nullptr;
  double drawn = 0;  // when the last paint's SetDIBitsToDevice returned
} state;

double NowMs() {
  static const double msPerTick = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return 1000.0 / double(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * msPerTick;
}

// The whole virtual screen, as the overlay over every monitor grabs it.
capzelt::Bitmap GrabScreen() {
  const auto monitors = state.screen.Monitors();
  state.area = capzelt::VirtualScreen(monitors);
  return capzelt::GrabArea(state.screen, state.area, monitors);
}

// The whole picture, as the overlay window paints its first update region.
void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const capzelt::Bitmap& b = *state.shown;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = b.width;
  info.bmiHeader.biHeight = -b.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, DWORD(b.width), DWORD(b.height), 0, 0, 0, UINT(b.height),
                    b.Row(0), &info, DIB_RGB_COLORS);
  state.drawn = NowMs();
  EndPaint(hwnd, &ps);
}

void Close(HWND hwnd) {
  if (hwnd == state.kept) {
    ShowWindow(hwnd, SW_HIDE);
  } else {
    DestroyWindow(hwnd);
    state.replayed.reset();
  }
  state.window = nullptr;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_CHAR:
      if (wParam == 27) Close(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

HWND NewWindow() {
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, L"show floor", WS_POPUP,
                         state.area.left, state.area.top, state.shown->width, state.shown->height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void Open(int mode) {
  if (state.window) return;  // one at a time
  char line[256];
  int n = std::snprintf(line, sizeof line, "%s hotkey %.3f",
                        mode == kShow ? "show" : mode == kReplay ? "replay" : "kept", NowMs());
  state.shown = &state.prepared->Display();
  if (mode == kReplay) {
    capzelt::Bitmap grabbed = GrabScreen();
    n += std::snprintf(line + n, sizeof line - n, " grabbed %.3f", NowMs());
    state.replayed = std::make_unique<capzelt::RegionOverlay>(std::move(grabbed));
    n += std::snprintf(line + n, sizeof line - n, " darkened %.3f", NowMs());
    state.shown = &state.replayed->Display();
  }
  HWND hwnd;
  if (mode == kKept) {
    if (!state.kept) state.kept = NewWindow();
    hwnd = state.kept;
  } else {
    hwnd = NewWindow();
  }
  if (!hwnd) ExitProcess(3);
  n += std::snprintf(line + n, sizeof line - n, " created %.3f", NowMs());
  state.window = hwnd;
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  n += std::snprintf(line + n, sizeof line - n, " shown %.3f", NowMs());
  UpdateWindow(hwnd);
  std::snprintf(line + n, sizeof line - n, " drawn %.3f painted %.3f\n", state.drawn, NowMs());
  std::fputs(line, state.log);
  std::fflush(state.log);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* ready = nullptr;
  const wchar_t* logPath = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::wcscmp(argv[i], L"--ready")) ready = argv[i + 1];
    if (!std::wcscmp(argv[i], L"--log")) logPath = argv[i + 1];
  }
  if (!ready || !logPath) return 1;
  state.log = _wfopen(logPath, L"a");
  if (!state.log) return 1;

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32515));  // IDC_CROSS, as the overlay
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
  state.prepared = std::make_unique<capzelt::RegionOverlay>(GrabScreen());
  const struct {
    int mode;
    UINT vk;
  } keys[] = {{kShow, 'S'}, {kReplay, 'R'}, {kKept, 'K'}};
  for (const auto& k : keys)
    if (!RegisterHotKey(nullptr, k.mode, MOD_CONTROL | MOD_ALT, k.vk)) return 2;
  if (FILE* f = _wfopen(ready, L"w")) {
    std::fprintf(f, "screen %d %d\n", state.prepared->Display().width,
                 state.prepared->Display().height);
    std::fclose(f);
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_HOTKEY) {
      Open(int(msg.wParam));
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
