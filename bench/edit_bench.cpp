// Editing a kept selection on the region overlay, at 3840 x 2160.
//
//   build/host/capzelt_bench --benchmark_filter=Edit
//
// EditMove/<gesture>: one pointer move of a pen stroke, of the selection dragged, or of its
// bottom right handle dragged, on a 1920 x 1080 selection with 50 shapes already drawn. Each
// iteration is one move as the window meets it: RegionOverlay::MouseMove, the dirty rectangles
// taken, and each of them and the layers (readout, toolbar, magnifier) copied into a
// screen-sized surface as the paint would blit them. 1000 moves per run; the counters give the
// median and the 99th percentile of the single moves and what each move painted.
//
// EditSave/<format>/<shapes>: Enter on that selection with 0 or 50 shapes (the picture made,
// the shapes drawn into it) and the picture written as JPEG or PNG into memory: saving with
// shapes against the same without; enter_ms and write_ms split a save's wall time into the two.
// The lettering comes from a fake painter.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstring>

#include "bench/edit_replay.h"
#include "fakes/fake_text_painter.h"
#include "platform/file_system.h"
#include "platform/input.h"
#include "save/image_writers.h"
#include "screen_picture.h"

namespace capzelt::bench {
namespace {

constexpr int kWidth = 3840, kHeight = 2160;
constexpr Rect kSelection{200, 150, 200 + 1920, 150 + 1080};

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const Bitmap& Desktop() {
  static const Bitmap picture = MakeScreenPicture(kWidth, kHeight);
  return picture;
}

std::vector<platform::Monitor> OneMonitor() {
  platform::Monitor monitor;
  monitor.area = monitor.workArea = {0, 0, kWidth, kHeight};
  monitor.dpi = 96;
  monitor.primary = true;
  return {monitor};
}

// What the window's paint does with a rectangle: its pixels copied to the screen.
void Blit(const Bitmap& from, const Rect& area, int fromX, int fromY, Bitmap& to) {
  const Rect r = area.Intersect({0, 0, to.width, to.height});
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(to.Row(y) + size_t(r.left) * 4,
                from.Row(y - fromY) + size_t(r.left - fromX) * 4, size_t(r.Width()) * 4);
}

void BM_EditMove(benchmark::State& state) {
  const Gesture gesture = Gesture(state.range(0));
  test::FakeTextPainter text;
  auto overlay = EditedOverlay(Desktop(), OneMonitor(), text, kSelection);
  Bitmap surface(kWidth, kHeight, 32);
  GestureReplay replay(*overlay, kSelection, gesture);
  std::vector<double> ms, cpu;
  size_t rects = 0, pixels = 0;
  int i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadCpuMs();
    replay.Move(i++);
    for (const Rect& r : overlay->TakeDirtyRects()) {
      Blit(overlay->Display(), r, 0, 0, surface);
      ++rects, pixels += size_t(r.Width()) * size_t(r.Height());
    }
    for (const Layer& layer : overlay->Layers())
      Blit(*layer.picture, layer.area, layer.area.left, layer.area.top, surface);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                           start)
                     .count());
    cpu.push_back(ThreadCpuMs() - startCpu);
  }
  state.SetLabel(GestureName(gesture));
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
  // The machine is shared: the CPU time of the same moves shows what the load added.
  state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
  state.counters["rects_per_move"] = double(rects) / double(i);
  state.counters["dirty_px_per_move"] = double(pixels) / double(i);
}
BENCHMARK(BM_EditMove)
    ->ArgName("gesture")
    ->DenseRange(0, 2)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

// Counts what a writer would write.
class CountingSink : public platform::OutputFile {
 public:
  bool Write(const void* data, size_t size) override {
    benchmark::DoNotOptimize(data);
    bytes += size;
    return true;
  }
  bool Close() override { return true; }
  size_t bytes = 0;
};

void BM_EditSave(benchmark::State& state) {
  const bool png = state.range(0) == 1;
  const bool shapes = state.range(1) == 1;
  test::FakeTextPainter text;
  size_t written = 0;
  double enterMs = 0, writeMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<RegionOverlay> overlay;
    if (shapes) {
      overlay = EditedOverlay(Desktop(), OneMonitor(), text, kSelection);
    } else {
      overlay = std::make_unique<RegionOverlay>(Desktop(), OneMonitor());
      overlay->AllowEditing(false, markup::Style{}, text);
      KeepSelection(*overlay, kSelection);
    }
    CountingSink sink;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (overlay->Key(platform::kReturnKey) != RegionOverlay::State::Selected)
      state.SkipWithError("Enter did not save");
    const Bitmap picture = overlay->Picture();
    const auto entered = std::chrono::steady_clock::now();
    if (!(png ? WritePng(picture, sink) : WriteJpeg(picture, sink)))
      state.SkipWithError("writer failed");
    enterMs += std::chrono::duration<double, std::milli>(entered - start).count();
    writeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         entered)
                   .count();
    written = sink.bytes;
    state.PauseTiming();
    overlay.reset();
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = double(written);
  // The two parts of a save, wall time per save: the picture made (the shapes drawn into it),
  // then written.
  state.counters["enter_ms"] = enterMs / double(state.iterations());
  state.counters["write_ms"] = writeMs / double(state.iterations());
}
BENCHMARK(BM_EditSave)
    ->ArgNames({"png", "shapes"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace capzelt::bench
