// The shapes drawn on a selection, put on pixels by the renderer.
//
//   build/host/capzelt_bench --benchmark_filter=Markup
//
// MarkupDrawAll: 50 shapes of every kind drawn onto a 1920 x 1080 picture, as for the saved
// picture or a full repaint. MarkupRedrawDirty: a 64 x 64 dirty rectangle put back and redrawn
// with the same 50 shapes, as the overlay does for one pointer move. The lettering comes from a
// fake painter, so the system's text drawing is not part of the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "fakes/fake_text_painter.h"
#include "markup/render.h"
#include "screen_picture.h"

namespace capzelt::bench {
namespace {

using namespace markup;

constexpr int kWidth = 1920, kHeight = 1080;

std::vector<Shape> FiftyShapes() {
  const Tool tools[] = {Tool::Rectangle, Tool::Ellipse, Tool::Arrow, Tool::Pen, Tool::Marker,
                        Tool::Text,      Tool::Step,    Tool::Cover};
  std::vector<Shape> shapes;
  for (int i = 0; i < 50; ++i) {
    Shape s;
    s.tool = tools[i % 8];
    s.colour = 0x204080u * uint32_t(i + 1) & 0xFFFFFF;
    s.width = 2 << (i % 3);
    const int x = 40 + (i * 373) % (kWidth - 500), y = 30 + (i * 211) % (kHeight - 300);
    if (s.tool == Tool::Pen || s.tool == Tool::Marker) {
      for (int k = 0; k < 100; ++k) s.points.push_back({x + k * 4, y + (k * k) % 97});
    } else {
      s.points = {{x, y}, {x + 300 + i, y + 200 - i}};
    }
    s.text = "Step by step\n第二行";
    s.number = i + 1;
    shapes.push_back(s);
  }
  return shapes;
}

void BM_MarkupDrawAll(benchmark::State& state) {
  test::FakeTextPainter painter;
  ShapeRenderer renderer(painter);
  const std::vector<Shape> shapes = FiftyShapes();
  const Bitmap screen = MakeScreenPicture(kWidth, kHeight);
  Bitmap picture = screen;
  for (auto _ : state) {
    renderer.Draw(picture, {0, 0}, {0, 0, kWidth, kHeight}, shapes);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_MarkupDrawAll)->Unit(benchmark::kMillisecond);

void BM_MarkupRedrawDirty(benchmark::State& state) {
  test::FakeTextPainter painter;
  ShapeRenderer renderer(painter);
  const std::vector<Shape> shapes = FiftyShapes();
  const Bitmap screen = MakeScreenPicture(kWidth, kHeight);
  Bitmap picture = screen;
  renderer.Draw(picture, {0, 0}, {0, 0, kWidth, kHeight}, shapes);
  int step = 0;
  for (auto _ : state) {
    // A different place each time, as the pointer moves across the shapes.
    const int x = (step * 97) % (kWidth - 64), y = (step * 61) % (kHeight - 64);
    ++step;
    const Rect dirty = {x, y, x + 64, y + 64};
    for (int row = dirty.top; row < dirty.bottom; ++row)
      std::copy_n(screen.Row(row) + x * 4, 64 * 4, picture.Row(row) + x * 4);
    renderer.Draw(picture, {0, 0}, dirty, shapes);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_MarkupRedrawDirty)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace capzelt::bench
