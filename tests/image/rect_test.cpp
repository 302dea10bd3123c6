/*
 * Checks the comparison and containment rules of Rect against one outer rectangle with negative
 * left and top edges, so that signs matter. Points follow the half-open rule, while rectangles are
 * compared edge by edge.
 */
#include <gtest/gtest.h>

#include "image/bitmap.h"

namespace capzelt {
namespace {

const Rect kOuter{-10, -5, 20, 15};

TEST(Rect, EqualOnlyWhenEveryEdgeIs) {
  EXPECT_TRUE(kOuter == (Rect{-10, -5, 20, 15}));
  EXPECT_FALSE(kOuter != (Rect{-10, -5, 20, 15}));
  // Each rectangle differs from the outer one in a single edge, so a comparison that skips an edge
  // fails.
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
  // Shared edges count as inside. Each of the four cases after the inner square crosses one edge
  // by 1, so each edge test is needed.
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

}  // namespace
}  // namespace capzelt
