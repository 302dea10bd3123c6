// Times, inside Wine, the long capture's watch of a rectangle against a bare grab loop of the
// same rectangle, in the same run: the rectangle's grabs per second while its content moves
// (the window under it is sent a wheel notch every 100 ms), then while nothing moves, with the
// process's CPU time over that idle stretch. The watch is the program's own (LongCapture with
// the Windows screen), run by a loop like the panel's: messages between grabs, a wait until the
// next grab is due.
//
//   long_bench.exe L T R B      prints "bare N", "bare_moving N" (the bare loop while the
//                               notches come), "moving N", "idle N" (grabs per second) and
//                               "idle_cpu P" (per cent of one core), "bare_idle_cpu P" (bare
//                               grabs at the idle pace)
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "capture/long_capture.h"
#include "capture/monitors.h"
#include "platform/win32/desktop_win32.h"

namespace {

double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

double CpuSeconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto s = [](const FILETIME& t) {
    return double(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return s(kernel) + s(user);
}

// Runs the watch (or, without one, bare grabs back to back) for `seconds`, a notch to the window
// under the centre every 100 ms when `scroll`; returns the grabs made.
int Watch(capzelt::LongCapture* capture, capzelt::platform::Screen& screen,
          const capzelt::Rect& rect, double seconds, bool scroll) {
  const std::vector<capzelt::Rect> shown = capzelt::ShownParts(rect, screen.Monitors());
  const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  const HWND target = WindowFromPoint(centre);
  const double start = Seconds();
  double nextGrab = start, nextNotch = start;
  int grabs = 0;
  MSG msg;
  while (Seconds() - start < seconds) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    const double now = Seconds();
    if (scroll && now >= nextNotch) {
      PostMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)),
                   MAKELPARAM(centre.x, centre.y));
      nextNotch = now + 0.1;
    }
    if (!capture) {
      screen.Grab(rect, shown);
      ++grabs;
      continue;
    }
    if (now >= nextGrab) {
      const capzelt::LongCapture::Reply reply = capture->Watch(int64_t(now * 1000));
      ++grabs;
      nextGrab = now + reply.nextGrab / 1000.0;
      continue;
    }
    const double until = scroll ? std::min(nextGrab, nextNotch) : nextGrab;
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD((until - now) * 1000), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
  return grabs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 64;
  const capzelt::Rect rect = {atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4])};
  capzelt::platform::Win32Screen screen;
  const std::vector<capzelt::platform::Monitor> monitors = screen.Monitors();
  constexpr double kSpan = 3;

  // The bare loop while nothing moves, and while the same notches make the document's window
  // repaint (the X server's work the watch meets too).
  std::printf("bare %.1f\n", Watch(nullptr, screen, rect, kSpan, false) / kSpan);
  std::printf("bare_moving %.1f\n", Watch(nullptr, screen, rect, kSpan, true) / kSpan);
  capzelt::LongCapture capture(screen, rect, monitors);
  std::printf("moving %.1f\n", Watch(&capture, screen, rect, kSpan, true) / kSpan);
  Watch(&capture, screen, rect, 1.5, false);  // the second after the last change, and more
  double cpu = CpuSeconds(), start = Seconds();
  const int idle = Watch(&capture, screen, rect, 2 * kSpan, false);
  double wall = Seconds() - start;
  std::printf("idle %.1f\n", idle / wall);
  std::printf("idle_cpu %.2f\n", 100 * (CpuSeconds() - cpu) / wall);
  // The floor: bare grabs at the same pace, with nothing else done.
  const std::vector<capzelt::Rect> shown = capzelt::ShownParts(rect, monitors);
  cpu = CpuSeconds(), start = Seconds();
  while (Seconds() - start < 2 * kSpan) {
    screen.Grab(rect, shown);
    Sleep(capzelt::LongCapture::kIdleGrab);
  }
  wall = Seconds() - start;
  std::printf("bare_idle_cpu %.2f\n", 100 * (CpuSeconds() - cpu) / wall);
  std::printf("height %d\n", capture.Height());
  return 0;
}
