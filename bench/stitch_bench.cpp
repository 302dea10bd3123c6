// One step of the long capture's stitching at 1920 x 1080: the frame's cells hashed, its
// shift against the picture's end found and the new rows added, with the picture already
// 1,000 or 25,000 rows high (range 0). The content is text-like lines that move 60 rows (about a
// wheel notch) per step; each timed step adds those rows, so over the run the picture grows by
// 60 rows per iteration from the height named.
//
//   build/host/capzelt_bench --benchmark_filter=Stitch
#include <benchmark/benchmark.h>

#include "capture/stitch.h"
#include "fakes/text_document.h"

namespace capzelt::bench {
namespace {

constexpr int kWidth = 1920, kHeight = 1080, kStep = 60, kSeed = 7;

Bitmap FrameAt(int offset) {
  Bitmap frame(kWidth, kHeight, 32);
  test::DrawTextRows(frame, 0, offset, kHeight, kSeed);
  return frame;
}

void BM_StitchStep(benchmark::State& state) {
  const int start = int(state.range(0));
  Stitcher stitcher;
  // Up to the height asked for in large steps, outside the timing.
  int offset = 0;
  stitcher.Offer(FrameAt(0));
  while (stitcher.Picture().height < start) {
    offset += std::min(kHeight / 2, start - stitcher.Picture().height);
    stitcher.Offer(FrameAt(offset));
  }
  for (auto _ : state) {
    state.PauseTiming();
    offset += kStep;
    const Bitmap frame = FrameAt(offset);
    state.ResumeTiming();
    const Stitcher::Step step = stitcher.Offer(frame);
    if (step.outcome != Stitcher::Outcome::Added) state.SkipWithError("the step was not added");
  }
  state.counters["height"] = stitcher.Picture().height;
}
BENCHMARK(BM_StitchStep)->Arg(1000)->Arg(25000)->Iterations(60)->Repetitions(5)
    ->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace capzelt::bench
