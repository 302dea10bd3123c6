// The hit test of the region overlay's window picking: the window under the pointer among 500
// listed top-level windows, at every move of the pointer.
//
//   build/host/capzelt_bench --benchmark_filter=WindowAt
//
// The windows are cascaded over a 3840 x 2160 desktop; the point is found under the last
// (bottom) window or under none, the test's worst case: every window is looked at.
#include <benchmark/benchmark.h>

#include <vector>

#include "capture/window_pick.h"

namespace capzelt::bench {
namespace {

void WindowAtAmong500(benchmark::State& state) {
  std::vector<Rect> windows;
  for (int i = 0; i < 500; ++i) {
    const int x = (i * 37) % 3000, y = (i * 23) % 1800;
    windows.push_back({x, y, x + 400 + i % 200, y + 300 + i % 150});
  }
  windows.push_back({0, 0, 3840, 2160});  // the bottom one holds every point
  const Point p = {3839, 2159};
  for (auto _ : state) benchmark::DoNotOptimize(WindowAt(windows, p));
}
BENCHMARK(WindowAtAmong500);

}  // namespace
}  // namespace capzelt::bench
