#include "image/dirty_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>

namespace capzelt {
// Rect lives in this namespace, so gtest finds this for its messages.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

std::vector<Rect> Sorted(std::vector<Rect> rects) {
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
  });
  return rects;
}

// Counted pixel by pixel: every changed pixel lies in some merged rectangle, none of which is
// empty or holds more than MergedAreaLimit of the changed pixels inside it.
void ExpectCoveredAndBounded(const std::vector<Rect>& in, const std::vector<Rect>& out) {
  Rect all{0, 0, 0, 0};
  for (const Rect& r : in)
    if (!r.Empty())
      all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
             std::max(all.bottom, r.bottom)};
  const auto at = [&](int x, int y) { return size_t(y - all.top) * all.Width() + (x - all.left); };
  std::vector<char> changed(size_t(all.Width()) * all.Height()), covered(changed.size());
  for (const Rect& r : in)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) changed[at(x, y)] = 1;
  for (const Rect& r : out) {
    ASSERT_FALSE(r.Empty());
    ASSERT_TRUE(all.Contains(r)) << "beyond what changed";
    int64_t inside = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) inside += changed[at(x, y)], covered[at(x, y)] = 1;
    EXPECT_LE(int64_t(r.Width()) * r.Height(), MergedAreaLimit(inside))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  for (size_t i = 0; i < changed.size(); ++i)
    ASSERT_TRUE(!changed[i] || covered[i]) << "pixel " << i % all.Width() << ","
                                           << i / all.Width() << " not repainted";
}

TEST(MergeDirty, MergesWhatOverlapsOrAdjoinsWhenTheBoxAddsLittle) {
  struct Case {
    const char* name;
    std::vector<Rect> in, out;
  };
  const Case cases[] = {
      {"a duplicate goes", {{5, 5, 10, 16}, {5, 5, 10, 16}}, {{5, 5, 10, 16}}},
      {"one inside another goes", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
      {"empty ones go", {{5, 5, 5, 10}, {1, 1, 3, 1}}, {}},
      {"a strip moved by a few pixels",
       {{205, 151, 2139, 160}, {208, 153, 2142, 160}},
       {{205, 151, 2142, 160}}},
      {"pieces side by side in a row",
       {{0, 0, 10, 2}, {1930, 0, 1934, 2}, {10, 0, 1930, 2}},
       {{0, 0, 1934, 2}}},
      {"two a little apart", {{0, 0, 10, 10}, {12, 0, 22, 10}}, {{0, 0, 22, 10}}},
      {"large ones far apart stay", {{0, 0, 100, 100}, {200, 0, 300, 100}},
       {{0, 0, 100, 100}, {200, 0, 300, 100}}},
      {"a row and a column crossing stay", {{0, 50, 1000, 51}, {500, 0, 501, 1000}},
       {{0, 50, 1000, 51}, {500, 0, 501, 1000}}},
      {"a top and a left strip meeting at a corner stay",
       {{205, 151, 2139, 160}, {205, 160, 215, 1238}},
       {{205, 151, 2139, 160}, {205, 160, 215, 1238}}},
      // The third joins only once the first two are one box.
      {"merged boxes merge on",
       {{0, 0, 40, 40}, {200, 0, 240, 40}, {40, 0, 200, 40}},
       {{0, 0, 240, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Rect> out = MergeDirty(c.in);
    EXPECT_EQ(Sorted(out), Sorted(c.out));
    ExpectCoveredAndBounded(c.in, out);
  }
}

// What one step of a drag of a 1920 x 1080 selection by (3, 2) changes: the frame's and the
// handles' strips at the old and the new place (each reported twice), the toolbar's and the
// readout's old and new places, the magnifier's.
TEST(MergeDirty, OneStepOfASelectionDragBecomesItsSidesAndLayers) {
  const std::vector<Rect> in = {
      {205, 151, 2139, 160},  {205, 151, 2139, 160},  {205, 1240, 2139, 1245},
      {205, 1238, 215, 1240}, {2135, 1238, 2139, 1240}, {215, 1238, 2135, 1240},
      {205, 1238, 2139, 1245}, {205, 160, 215, 1238},  {2135, 160, 2139, 1238},
      {2132, 160, 2135, 1238}, {2132, 160, 2139, 1238}, {1752, 1249, 2132, 1285},
      {212, 125, 350, 147},   {1755, 1251, 2135, 1287}, {215, 127, 353, 149},
      {208, 153, 2142, 160},  {208, 1240, 2142, 1247}, {208, 1238, 215, 1240},
      {2135, 1238, 2142, 1240}, {215, 1238, 2135, 1240}, {208, 1238, 2142, 1247},
      {208, 160, 215, 1238},  {2135, 160, 2142, 1238}, {2132, 160, 2135, 1238},
      {2132, 160, 2142, 1238}, {2158, 1264, 2282, 1388}, {2161, 1266, 2285, 1390},
  };
  const std::vector<Rect> out = MergeDirty(in);
  EXPECT_EQ(Sorted(out), Sorted({
                             {212, 125, 353, 149},     // the readout
                             {205, 151, 2142, 160},    // the top
                             {205, 160, 215, 1240},    // the left, with a corner's piece
                             {2132, 160, 2142, 1240},  // the right, with the other
                             {205, 1238, 2142, 1247},  // the bottom
                             {1752, 1249, 2135, 1287},  // the toolbar
                             {2158, 1264, 2285, 1390},  // the magnifier
                         }));
  ExpectCoveredAndBounded(in, out);
}

}  // namespace
}  // namespace capzelt
