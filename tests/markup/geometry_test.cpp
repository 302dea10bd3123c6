/*
 * Checks the geometry behind the selection: where its handles lie, what a point hits, and how
 * drags, arrow keys and drawing constraints change rectangles and points. The tests are mainly
 * tables of inputs with the wanted result, a rectangle being written as "left,top,right,bottom"
 * with right and bottom one past the last pixel. Sizes are for 96 dpi and grow with the monitor's
 * dpi. Apart from the constant kSelection nothing is shared between the tests.
 */
#include "markup/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace capzelt::markup {
namespace {

std::string Str(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// 100 x 50 pixels, with its middle at 150,125.
const Rect kSelection{100, 100, 200, 150};

TEST(Handles, EightSquaresOutsideTheSelectionTouchingItScaledWithTheMonitor) {
  // 7 px at 100 %: corners diagonal to the selection's corners, the others mid-side.
  const char* const want96[] = {"93,93,100,100",    "146,93,153,100",   "200,93,207,100",
                                "200,121,207,128",  "200,150,207,157",  "146,150,153,157",
                                "93,150,100,157",   "93,121,100,128"};
  // The squares come clockwise from the top left, and the table relies on that order. The middle
  // ones round down: (100 + 200 - 7) / 2 = 146.5 gives 146.
  const auto squares = Handles::Squares(kSelection, 96);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Str(squares[i]), want96[i]) << i;
  for (int dpi : {96, 144, 192}) {
    // At 144 dpi the side would be 10.5 pixels. Taking it from Scaled keeps the test independent
    // of how that is rounded.
    const int side = Scaled(Handles::kSide, dpi);
    for (const Rect& s : Handles::Squares(kSelection, dpi)) {
      EXPECT_EQ(s.Width(), side) << dpi;
      EXPECT_EQ(s.Height(), side) << dpi;
      EXPECT_TRUE(s.Intersect(kSelection).Empty()) << Str(s) << " at " << dpi;
      // Touching: one pixel larger, it would meet the selection (or its corner).
      const Rect grown{s.left - 1, s.top - 1, s.right + 1, s.bottom + 1};
      EXPECT_FALSE(grown.Intersect(kSelection).Empty()) << Str(s) << " at " << dpi;
      EXPECT_TRUE(Handles::Bounds(kSelection, dpi).Contains(s)) << Str(s) << " at " << dpi;
    }
  }
}

TEST(Handles, HitTestFindsHandlesSidesInsideAndOutside) {
  // At 100 % a handle reaches 7 + 6 = 13 pixels beyond the selection; at 200 % 26.
  const struct {
    int x, y, dpi;
    Hit want;
  } cases[] = {
      {150, 125, 96, Hit::Inside},      {100, 100, 96, Hit::Inside},
      {199, 149, 96, Hit::Inside},      {99, 99, 96, Hit::TopLeft},
      {87, 87, 96, Hit::TopLeft},       {86, 100, 96, Hit::Outside},
      {150, 95, 96, Hit::Top},          {205, 95, 96, Hit::TopRight},
      {200, 125, 96, Hit::Right},       {212, 125, 96, Hit::Right},
      {213, 125, 96, Hit::Outside},     {205, 155, 96, Hit::BottomRight},
      {150, 150, 96, Hit::Bottom},      {95, 155, 96, Hit::BottomLeft},
      {95, 125, 96, Hit::Left},         {150, 300, 96, Hit::Outside},
      {75, 125, 96, Hit::Outside},      {75, 125, 192, Hit::Left},
      {74, 125, 192, Hit::Left},        {73, 125, 192, Hit::Outside},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Handles::HitTest(kSelection, {c.x, c.y}, c.dpi), c.want)
        << c.x << "," << c.y << " at " << c.dpi;
  // A one-pixel selection can still be moved and grabbed by each of its handles.
  const Rect dot{10, 10, 11, 11};
  EXPECT_EQ(Handles::HitTest(dot, {10, 10}, 96), Hit::Inside);
  EXPECT_EQ(Handles::HitTest(dot, {9, 10}, 96), Hit::Left);
  EXPECT_EQ(Handles::HitTest(dot, {11, 11}, 96), Hit::BottomRight);
  EXPECT_EQ(Handles::HitTest(dot, {10, 5}, 96), Hit::Top);
}

TEST(Handles, EveryHitHasItsCursor) {
  // Opposite handles share a cursor, as they move along the same line.
  const struct {
    Hit hit;
    Cursor want;
  } cases[] = {{Hit::Outside, Cursor::Normal},       {Hit::Inside, Cursor::Move},
               {Hit::TopLeft, Cursor::SizeNWSE},     {Hit::BottomRight, Cursor::SizeNWSE},
               {Hit::TopRight, Cursor::SizeNESW},    {Hit::BottomLeft, Cursor::SizeNESW},
               {Hit::Left, Cursor::SizeWE},          {Hit::Right, Cursor::SizeWE},
               {Hit::Top, Cursor::SizeNS},           {Hit::Bottom, Cursor::SizeNS}};
  for (const auto& c : cases) EXPECT_EQ(CursorFor(c.hit), c.want) << int(c.hit);
}

TEST(Resize, HandlesMoveTheirSidesFlipAcrossTheOppositeOnesAndStayInside) {
  // The area starts at negative coordinates, as a monitor left of or above the main one does, so
  // limits assumed to be 0 would fail here.
  const Rect area{-100, -50, 400, 300};
  const struct {
    Hit handle;
    int dx, dy;
    const char* want;
    // The handle the pointer holds afterwards. It changes when a side crosses the opposite one:
    // the top left moved by 150,80 lands on 250,180, beyond 200,150, so the result is
    // 200,150,250,180 held at the bottom right.
    Hit now;
  } cases[] = {
      {Hit::BottomRight, 10, 20, "100,100,210,170", Hit::BottomRight},
      {Hit::TopLeft, -10, -10, "90,90,200,150", Hit::TopLeft},
      {Hit::Top, 5, 30, "100,130,200,150", Hit::Top},  // only the top moves
      {Hit::Left, -20, 7, "80,100,200,150", Hit::Left},
      // Across the opposite corner: the top left becomes the bottom right.
      {Hit::TopLeft, 150, 80, "200,150,250,180", Hit::BottomRight},
      {Hit::Left, 150, 0, "200,100,250,150", Hit::Right},
      {Hit::Top, 0, 100, "100,150,200,200", Hit::Bottom},
      {Hit::Right, -130, 0, "70,100,100,150", Hit::Left},
      // Across one axis only: the cursor turns from NESW to NWSE.
      {Hit::TopRight, 0, 60, "100,150,200,160", Hit::BottomRight},
      // Onto the opposite side: one pixel, never empty.
      {Hit::Right, -100, 0, "100,100,101,150", Hit::Right},
      {Hit::Top, 0, 50, "100,149,200,150", Hit::Top},
      // Beyond the area, negative coordinates included.
      {Hit::BottomLeft, -500, 500, "-100,100,200,300", Hit::BottomLeft},
      {Hit::TopLeft, -300, -300, "-100,-50,200,150", Hit::TopLeft},
      {Hit::TopLeft, 900, 900, "200,150,400,300", Hit::BottomRight},
  };
  for (const auto& c : cases) {
    // Each row starts again from kSelection, so dx and dy are distances from the start of the
    // drag, not from the last step.
    const Resized r = Resize(kSelection, c.handle, c.dx, c.dy, area);
    EXPECT_EQ(Str(r.selection), c.want) << int(c.handle) << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(r.handle, c.now) << int(c.handle) << " by " << c.dx << "," << c.dy;
  }
}

TEST(MoveInside, StopsAtEverySideOfTheArea) {
  const Rect area{-100, -50, 300, 300};
  const Rect start{0, 0, 100, 50};
  // The size stays 100 x 50 in each row. A move by 1000,1000 ends at left 300 - 100 = 200 and top
  // 300 - 50 = 250, while -99,-49 stops one pixel short of the limit and is taken as it is.
  const struct {
    int dx, dy;
    const char* want;
  } cases[] = {{10, 5, "10,5,110,55"},        {-500, 0, "-100,0,0,50"},
               {0, -500, "0,-50,100,0"},      {1000, 1000, "200,250,300,300"},
               {-99, -49, "-99,-49,1,1"},     {0, 0, "0,0,100,50"}};
  for (const auto& c : cases)
    EXPECT_EQ(Str(MoveInside(start, c.dx, c.dy, area)), c.want) << c.dx << "," << c.dy;
  // A rectangle as large as the area has no room, so the move has no effect.
  EXPECT_EQ(Str(MoveInside(area, 5, 5, area)), Str(area));
}

TEST(StepByKey, ArrowsMoveCtrlArrowsMoveTheRightOrBottomSide) {
  const Rect area{-50, -50, 300, 300};
  // Without Ctrl a step that is too long is shortened and the size kept: -45 less 10 would be -55,
  // so the left stops at -50 and the right follows to 5. With Ctrl the moving side stops at the
  // area, 295 + 10 giving 300, or one pixel from the opposite side.
  const struct {
    Rect start;
    Arrow key;
    bool shift, ctrl;
    const char* want;
  } cases[] = {
      {kSelection, Arrow::Left, false, false, "99,100,199,150"},
      {kSelection, Arrow::Down, false, false, "100,101,200,151"},
      {kSelection, Arrow::Right, true, false, "110,100,210,150"},
      {kSelection, Arrow::Up, true, false, "100,90,200,140"},
      {{-45, 0, 10, 10}, Arrow::Left, true, false, "-50,0,5,10"},   // stops at the area
      {{0, 0, 300, 10}, Arrow::Right, false, false, "0,0,300,10"},
      {kSelection, Arrow::Right, false, true, "100,100,201,150"},
      {kSelection, Arrow::Left, false, true, "100,100,199,150"},
      {kSelection, Arrow::Down, true, true, "100,100,200,160"},
      {kSelection, Arrow::Up, false, true, "100,100,200,149"},
      {{10, 10, 11, 11}, Arrow::Left, true, true, "10,10,11,11"},  // never below a pixel
      {{10, 10, 15, 11}, Arrow::Up, false, true, "10,10,15,11"},
      {{10, 10, 300, 20}, Arrow::Right, false, true, "10,10,300,20"},
      {{10, 10, 20, 295}, Arrow::Down, true, true, "10,10,20,300"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Str(StepByKey(c.start, c.key, c.shift, c.ctrl, area)), c.want)
        << Str(c.start) << " key " << int(c.key) << (c.shift ? " shift" : "")
        << (c.ctrl ? " ctrl" : "");
}

TEST(Constraints, KeepSquareTakesTheLargerDistanceTowardThePointer) {
  // From 10,10 to 0,25 the distances are -10 and 15. The larger, 15, is used for both with each
  // direction kept, giving -5,25. An axis without any movement counts as positive, so 10,20
  // becomes 20,20.
  const struct {
    Point anchor, p, want;
  } cases[] = {{{10, 10}, {30, 15}, {30, 30}},   {{10, 10}, {0, 25}, {-5, 25}},
               {{10, 10}, {10, 20}, {20, 20}},   {{10, 10}, {-20, -12}, {-20, -20}},
               {{10, 10}, {10, 10}, {10, 10}}};
  for (const auto& c : cases) {
    const Point got = KeepSquare(c.anchor, c.p);
    EXPECT_EQ(got.x, c.want.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(got.y, c.want.y) << c.p.x << "," << c.p.y;
  }
}

TEST(Constraints, Keep45GivesTheNearestMultipleOf45Degrees) {
  // A diagonal result takes the mean of both distances: 50,40 gives 45,45. The last two rows
  // straddle 22.5°, whose tangent is about 0.414: 41 over 100 goes to the axis, 42 over 100 to the
  // diagonal.
  const struct {
    Point head, want;
  } cases[] = {{{100, 10}, {100, 0}}, {{10, -100}, {0, -100}}, {{50, 40}, {45, 45}},
               {{-30, -50}, {-40, -40}}, {{-100, 41}, {-100, 0}}, {{-100, 42}, {-71, 71}}};
  for (const auto& c : cases) {
    const Point got = Keep45({0, 0}, c.head);
    EXPECT_EQ(got.x, c.want.x) << c.head.x << "," << c.head.y;
    EXPECT_EQ(got.y, c.want.y) << c.head.x << "," << c.head.y;
  }
  // Everywhere: on an axis or a diagonal, within 22.5° of the pointer's direction.
  const double kPi = std::acos(-1.0);
  // A tail away from 0,0 shows that the angle is taken from the tail and not from the origin.
  const Point tail{7, -3};
  for (int dy = -40; dy <= 40; dy += 3)
    for (int dx = -40; dx <= 40; dx += 3) {
      const Point h = Keep45(tail, {tail.x + dx, tail.y + dy});
      const int gx = h.x - tail.x, gy = h.y - tail.y;
      EXPECT_TRUE(gx == 0 || gy == 0 || std::abs(gx) == std::abs(gy)) << dx << "," << dy;
      if (dx == 0 && dy == 0) continue;
      double turn = std::fabs(std::atan2(gy, gx) - std::atan2(dy, dx));
      // atan2 jumps from π to -π on the negative x axis. Directions of 179° and -179° would differ
      // by 358° there; the shorter way round is 2°.
      turn = std::fmin(turn, 2 * kPi - turn);
      // π / 8 is 22.5°, half the distance between two allowed directions. The 1e-9 absorbs
      // floating-point error.
      EXPECT_LE(turn, kPi / 8 + 1e-9) << dx << "," << dy;
    }
}

}  // namespace
}  // namespace capzelt::markup
