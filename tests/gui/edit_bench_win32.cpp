// edit_bench: the editing overlay's pointer moves and memory under Wine, replayed in-process
// through RegionOverlay's own handlers (bench/edit_replay.h) with the system's lettering.
//
//   edit_bench.exe moves [moves]
//     Over the whole virtual screen (a prepared screen picture, no grab), a topmost popup
//     window painted as the overlay window paints: for each gesture (pen, move, handle) a
//     1920 x 1080 selection with 50 shapes, then `moves` (1000) pointer moves, each timed from
//     RegionOverlay::MouseMove to the end of the WM_PAINT that blits its dirty rectangles and
//     the layers with the overlay window's own paint (GdiFlush included). One line per gesture:
//       <gesture> median <ms> p99 <ms> max <ms> rects <per move> px <per move> blits <per move>
//     (rects: the dirty rectangles invalidated; blits: the rectangles the paint drew)
//   edit_bench.exe memory plain|edit
//     No window: the virtual screen's picture, an overlay over it, a 1920 x 1080 selection
//     saved at once (plain), or kept, 50 shapes drawn, 300 moves of each gesture and Enter
//     (edit); the picture taken. Prints: peak_private <bytes> peak_working_set <bytes>
//     (GetProcessMemoryInfo): run each in its own process and compare.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>

#include "bench/edit_replay.h"
#include "bench/screen_picture.h"
#include "capture/monitors.h"
#include "capture/overlay_paint_win32.h"
#include "platform/input.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/text_painter_win32.h"

namespace {

using namespace capzelt;

const wchar_t kClass[] = L"EditBench";
RegionOverlay* painted = nullptr;
int blits = 0;  // rectangles of the picture painted since the count was taken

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

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT && painted) {
    // What the overlay window's own paint will draw, then that paint.
    blits += int(UpdateRects(hwnd).size());
    PaintOverlay(hwnd, *painted);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Drains the queue, so that nothing of the last step is left for the next one's timing.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The virtual screen's monitors and a prepared picture of it.
struct Screen {
  Rect area;
  std::vector<platform::Monitor> monitors;  // in the picture's coordinates
};

Screen VirtualScreenNow() {
  platform::Win32Screen screen;
  const Monitors monitors = screen.Monitors();
  Screen s;
  s.area = VirtualScreen(monitors);
  s.monitors = MonitorsIn(monitors, s.area);
  return s;
}

// A 1920 x 1080 selection on the primary monitor (the whole of it at 1920 x 1080, else away
// from its edges), in the picture's coordinates.
Rect SelectionOn(const Screen& s) {
  Rect m = s.monitors.empty() ? Rect{0, 0, s.area.Width(), s.area.Height()} : s.monitors[0].area;
  for (const platform::Monitor& mon : s.monitors)
    if (mon.primary) m = mon.area;
  const int left = m.left + std::max(0, (m.Width() - 1920) / 4);
  const int top = m.top + std::max(0, (m.Height() - 1080) / 4);
  return {left, top, std::min(m.right, left + 1920), std::min(m.bottom, top + 1080)};
}

int Moves(int moves) {
  const Screen screen = VirtualScreenNow();
  const Rect selection = SelectionOn(screen);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, L"edit bench", WS_POPUP,
                              screen.area.left, screen.area.top, screen.area.Width(),
                              screen.area.Height(), nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 3;
  platform::Win32TextPainter text;
  const Bitmap picture = bench::MakeScreenPicture(screen.area.Width(), screen.area.Height());
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  for (bench::Gesture g : {bench::Gesture::Pen, bench::Gesture::Move, bench::Gesture::Handle}) {
    auto overlay = bench::EditedOverlay(picture, screen.monitors, text, selection);
    painted = overlay.get();
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    Pump();
    bench::GestureReplay replay(*overlay, selection, g);
    std::vector<double> ms;
    double rects = 0, pixels = 0;
    blits = 0;
    for (int i = 0; i < moves; ++i) {
      const double start = NowMs();
      replay.Move(i);
      for (const Rect& r : overlay->TakeDirtyRects()) {
        const RECT dirty{r.left, r.top, r.right, r.bottom};
        InvalidateRect(hwnd, &dirty, FALSE);
        ++rects, pixels += double(r.Width()) * r.Height();
      }
      UpdateWindow(hwnd);
      GdiFlush();
      ms.push_back(NowMs() - start);
      Pump();
    }
    std::printf("%s median %.3f p99 %.3f max %.3f rects %.1f px %.0f blits %.1f\n",
                bench::GestureName(g), bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99),
                bench::Percentile(ms, 1.0), rects / moves, pixels / moves, double(blits) / moves);
    std::fflush(stdout);
    painted = nullptr;
  }
  DestroyWindow(hwnd);
  return 0;
}

int Memory(bool edit) {
  const Screen screen = VirtualScreenNow();
  const Rect selection = SelectionOn(screen);
  platform::Win32TextPainter text;
  Bitmap saved;
  {
    Bitmap grabbed = bench::MakeScreenPicture(screen.area.Width(), screen.area.Height());
    if (edit) {
      auto overlay = bench::EditedOverlay(std::move(grabbed), screen.monitors, text, selection);
      for (bench::Gesture g : {bench::Gesture::Pen, bench::Gesture::Move, bench::Gesture::Handle}) {
        bench::GestureReplay replay(*overlay, selection, g);
        for (int i = 0; i < 300; ++i) replay.Move(i);
        overlay->MouseUp(bench::Button::Left, 0, 0);
        overlay->TakeDirtyRects();
        if (g == bench::Gesture::Pen) overlay->Key('P', false, false);
      }
      if (overlay->Key(platform::kReturnKey) != RegionOverlay::State::Selected)
        return 4;
      saved = overlay->Picture();
    } else {
      RegionOverlay overlay(std::move(grabbed), screen.monitors);
      overlay.ShowMagnifier(true);
      overlay.MouseDown(bench::Button::Left, selection.left, selection.top);
      overlay.MouseMove(selection.right, selection.bottom);
      if (overlay.MouseUp(bench::Button::Left, selection.right, selection.bottom) !=
          RegionOverlay::State::Selected)
        return 4;
      saved = overlay.Picture();
    }
  }
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return 5;
  std::printf("screen %d %d selection %d %d peak_private %llu peak_working_set %llu\n",
              screen.area.Width(), screen.area.Height(), saved.width, saved.height,
              (unsigned long long)pmc.PeakPagefileUsage,
              (unsigned long long)pmc.PeakWorkingSetSize);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && !std::wcscmp(argv[1], L"moves"))
    return Moves(argc >= 3 ? std::max(1, _wtoi(argv[2])) : 1000);
  if (argc >= 3 && !std::wcscmp(argv[1], L"memory"))
    return Memory(!std::wcscmp(argv[2], L"edit"));
  return 1;
}
