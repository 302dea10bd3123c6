// The region overlay's pixel work on a 3840 x 2160 desktop picture.
//
//   build/host/capzelt_bench --benchmark_filter=Overlay
//
// OverlayOpen: what the overlay does with the grabbed screen before it is first painted (the
// darkened 32-bit display made from the frozen copy). The pointer moves: the work of one move,
// dirty rectangles taken and the magnifier and the readout made (the last range: 1 with the
// magnifier, on a monitor at 200 %), without painting.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <utility>

#include "capture/overlay.h"
#include "screen_picture.h"

namespace capzelt::bench {
namespace {

constexpr int kWidth = 3840, kHeight = 2160;

const Bitmap& Desktop() {
  static const Bitmap picture = MakeScreenPicture(kWidth, kHeight);
  return picture;
}

// Fresh: large pictures get pages straight from the system and give them back when freed, so
// every run pays their first touch. Else the allocator keeps and reuses them.
void UseFreshPages(bool fresh) {
  mallopt(M_MMAP_THRESHOLD, fresh ? 1 << 20 : 1 << 30);
  mallopt(M_TRIM_THRESHOLD, fresh ? 1 << 20 : 1 << 30);
}

void SetBytes(benchmark::State& state, size_t perIteration) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(perIteration));
}

// Range 0: the display's memory comes from pages the process has touched before, as the
// allocator keeps them (the work itself). Range 1: every picture on fresh pages from the system,
// so the first touch of each page is timed too (what a first opening pays; costly on virtual
// machines).
void BM_OverlayOpen(benchmark::State& state) {
  const bool fresh = state.range(0) == 1;
  UseFreshPages(fresh);
  for (auto _ : state) {
    state.PauseTiming();
    Bitmap grabbed = Desktop();
    state.ResumeTiming();
    auto overlay = std::make_unique<RegionOverlay>(std::move(grabbed));
    benchmark::DoNotOptimize(overlay->TakeDirtyRects().data());
    state.PauseTiming();  // the overlay's pictures are given back outside the timing
    overlay.reset();
    state.ResumeTiming();
  }
  UseFreshPages(false);
  SetBytes(state, Desktop().pixels.size());
}
BENCHMARK(BM_OverlayOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The overlay over the whole 3840 x 2160 picture, one monitor at 200 %.
std::unique_ptr<RegionOverlay> MoveOverlay(bool magnifier) {
  platform::Monitor monitor;
  monitor.area = monitor.workArea = {0, 0, kWidth, kHeight};
  monitor.dpi = 192;
  monitor.primary = true;
  auto overlay = std::make_unique<RegionOverlay>(Desktop(), std::vector{monitor});
  overlay->ShowMagnifier(magnifier);
  return overlay;
}

// The cross-hair following the pointer across the screen.
void BM_OverlayMoveCrossHair(benchmark::State& state) {
  const std::unique_ptr<RegionOverlay> moved = MoveOverlay(state.range(0) == 1);
  RegionOverlay& overlay = *moved;
  overlay.TakeDirtyRects();
  int i = 0;
  size_t dirtyPixels = 0;
  for (auto _ : state) {
    const int x = 100 + (i * 7) % 3600, y = 100 + (i * 5) % 1900;
    ++i;
    overlay.MouseMove(x, y);
    for (const Rect& r : overlay.TakeDirtyRects()) dirtyPixels += size_t(r.Width()) * r.Height();
  }
  state.counters["dirty_px_per_move"] = benchmark::Counter(double(dirtyPixels) / double(i));
}
BENCHMARK(BM_OverlayMoveCrossHair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A large selection whose corner moves by a few pixels, as a drag does (range 0), and the worst
// single move: the pointer jumping to the opposite side of the start point, which changes
// nearly the whole screen (range 1).
void BM_OverlayMoveSelection(benchmark::State& state) {
  const std::unique_ptr<RegionOverlay> moved = MoveOverlay(state.range(1) == 1);
  RegionOverlay& overlay = *moved;
  const bool flip = state.range(0) == 1;
  const int sx = flip ? kWidth / 2 : 100, sy = flip ? kHeight / 2 : 100;
  overlay.MouseDown(RegionOverlay::Button::Left, sx, sy);
  overlay.TakeDirtyRects();
  int i = 0;
  size_t dirtyPixels = 0;
  for (auto _ : state) {
    int x, y;
    if (flip) {
      x = i % 2 ? 0 : kWidth, y = i % 2 ? 0 : kHeight;
    } else {
      x = 3000 + (i % 16) * 3, y = 1800 + (i % 16) * 2;
    }
    ++i;
    overlay.MouseMove(x, y);
    for (const Rect& r : overlay.TakeDirtyRects()) dirtyPixels += size_t(r.Width()) * r.Height();
  }
  state.counters["dirty_px_per_move"] = benchmark::Counter(double(dirtyPixels) / double(i));
}
BENCHMARK(BM_OverlayMoveSelection)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace capzelt::bench
