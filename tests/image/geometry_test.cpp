#include <gtest/gtest.h>

#include "image/geometry.h"

namespace capzelt {
namespace {

const Rect kOuter{-10, -5, 20, 15};

TEST(Rect, EqualOnlyWhenEveryEdgeIs) {
  EXPECT_TRUE(kOuter == (Rect{-10, -5, 20, 15}));
  EXPECT_FALSE(kOuter != (Rect{-10, -5, 20, 15}));
  for (const Rect& other : {Rect{-9, -5, 20, 15}, Rect{-10, -4, 20, 15}, Rect{-10, -5, 21, 15},
                            Rect{-10, -5, 20, 14}}) {
    EXPECT_FALSE(kOuter == other);
    EXPECT_TRUE(kOuter != other);
  }
}

TEST(Rect, ContainsAPointFromLeftAndTopUpToButNotIncludingRightAndBottom) {
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {
      {-10, -5, true},  {19, 14, true},  {0, 0, true},     // corners and the origin
      {-11, 0, false},  {20, 0, false},  {0, -6, false},  {0, 15, false},  // just outside
  };
  for (const Case& c : cases) EXPECT_EQ(kOuter.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE((Rect{3, 3, 3, 8}).Contains(3, 4));  // an empty rectangle holds no point
}

TEST(Rect, ContainsARectangleByItsEdges) {
  struct Case {
    Rect inner;
    bool inside;
  };
  const Case cases[] = {
      {kOuter, true},
      {{-10, -5, -10, 15}, true},  // empty, on the left edge
      {{0, 0, 5, 5}, true},
      {{-11, 0, 5, 5}, false},
      {{0, -6, 5, 5}, false},
      {{0, 0, 21, 5}, false},
      {{0, 0, 5, 16}, false},
      {{30, 30, 40, 40}, false},  // apart
  };
  for (const Case& c : cases)
    EXPECT_EQ(kOuter.Contains(c.inner), c.inside)
        << c.inner.left << "," << c.inner.top << "," << c.inner.right << "," << c.inner.bottom;
}


TEST(DistanceSquared, BetweenTheNearestPixelsIn64Bits) {
  struct Case {
    const char* name;
    Rect a, b;
    int64_t expected;
  };
  const Case cases[] = {
      {"overlapping", kOuter, {0, 0, 50, 50}, 0},
      {"side by side", kOuter, {20, -5, 30, 15}, 1},
      {"a point inside", kOuter, {19, 14, 20, 15}, 0},
      {"one column between", kOuter, {21, 0, 30, 5}, 4},
      {"three rows between", kOuter, {0, -12, 5, -8}, 16},
      {"diagonal", kOuter, {23, 19, 30, 30}, 16 + 25},
      {"empty, beside", kOuter, {25, 0, 25, 0}, 36},
      // a minimised window's corner and a point far off: more than 32 bits
      {"far apart", {-32001, -32001, -32000, -32000}, {40000, 40000, 40001, 40001},
       2 * int64_t(72001) * 72001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DistanceSquared(c.a, c.b), c.expected) << c.name;
    EXPECT_EQ(DistanceSquared(c.b, c.a), c.expected) << c.name << ", turned round";
  }
}

TEST(Scaled, RoundsToTheNearestPixelAsMulDivAndNeverLosesALength) {
  struct Case {
    int length, dpi, expected;
  };
  const Case cases[] = {
      {8, 96, 8},    {8, 120, 10},  {8, 144, 12},  // the magnifier's cells
      {16, 96, 16},  {16, 120, 20}, {16, 144, 24}, {16, 168, 28}, {16, 192, 32},
      {16, 240, 40}, {16, 288, 48}, {16, 384, 64},  // the small icon at the usual scales
      {16, 108, 18},  // a custom scale of 112.5 %
      {16, 101, 17},  // 16.83
      {16, 98, 16},   // 16.33
      {16, 99, 17},   // 16.5: halves go up
      {20, 144, 30},  // the user's own small-icon size
      {11, 144, 17},  // the settings window's font: 16.5
      {300, 144, 450}, {430, 120, 538},  // its client area (537.5)
      {1, 120, 1},   {1, 144, 2},   // 1.5 rounds up
      {1, 48, 1},    // never lost at a small scale
      {0, 192, 0},
      {-5, 144, -8},  // -7.5: away from zero, as MulDiv rounds
      {-1, 48, -1},
      {16, 0, 16},   {7, -1, 7},  // the scale could not be asked: 100 %
      {3000000, 960, 30000000},  // the product needs more than 32 bits, as in MulDiv
  };
  for (const Case& c : cases)
    EXPECT_EQ(Scaled(c.length, c.dpi), c.expected) << c.length << " at " << c.dpi << " dpi";
}

TEST(Rect, UnionInflateAndOffset) {
  const Rect a{0, 0, 4, 3}, b{10, -2, 12, 1};
  EXPECT_EQ(a.Union(b), (Rect{0, -2, 12, 3}));
  EXPECT_EQ(a.Union(Rect{50, 50, 50, 60}), a) << "an empty rectangle adds nothing";
  EXPECT_EQ((Rect{50, 50, 50, 60}).Union(b), b);
  EXPECT_EQ(a.Inflate(2), (Rect{-2, -2, 6, 5}));
  EXPECT_EQ(a.Inflate(-1), (Rect{1, 1, 3, 2}));
  EXPECT_EQ(b.Offset(-10, 2), (Rect{0, 0, 2, 3}));
  EXPECT_EQ(Rect::At({-3, 4}, {5, 6}), (Rect{-3, 4, 2, 10}));
}

}  // namespace
}  // namespace capzelt
