#include "capture/last_region.h"

#include <gtest/gtest.h>

#include "app/texts.h"
#include "fakes/capture_fixture.h"

namespace capzelt {
namespace {

platform::Monitor At(Rect area, bool primary = false) { return {area, area, 96, primary}; }

TEST(LastRegion, CutToTheMonitorsOfNow) {
  const Rect last = {-100, 50, 300, 250};  // across a monitor left of the primary
  const struct {
    std::vector<platform::Monitor> now;
    std::optional<Rect> area;
  } cases[] = {
      {{At({0, 0, 1920, 1080}, true), At({-1280, 0, 0, 1024})}, last},  // as it was
      {{At({0, 0, 1920, 1080}, true)}, Rect{0, 50, 300, 250}},         // the left one gone
      {{At({0, 0, 200, 150}, true)}, Rect{0, 50, 200, 150}},           // a smaller primary
      {{At({0, 0, 1920, 1080}, true), At({-1280, 100, 0, 1124})},       // the left one lower
       Rect{-100, 50, 300, 250}},
      // Two monitors apart, both showing part of it: the rectangle around the parts, the gap
      // between them white in the picture.
      {{At({0, 0, 100, 100}, true), At({200, 0, 400, 300})}, Rect{0, 50, 300, 250}},
      {{At({400, 0, 2320, 1080}, true)}, std::nullopt},  // nothing of it shown
      {{}, std::nullopt},
  };
  LastRegion region;
  EXPECT_FALSE(region.Now(cases[0].now));  // nothing recorded yet
  region.Record(last);
  region.Record({5, 5, 5, 9});  // an empty selection changes nothing
  for (const auto& c : cases) {
    const std::optional<Rect> now = region.Now(c.now);
    ASSERT_EQ(now.has_value(), c.area.has_value());
    if (now) {
      EXPECT_TRUE(*now == *c.area) << now->left << "," << now->top;
    }
  }
  EXPECT_TRUE(*region.Recorded() == last);  // kept as it was, for a later layout
}

using CaptureLastRegionTest = test::CaptureFixture<>;

TEST_F(CaptureLastRegionTest, SavesThatRectangleOfTheLiveScreen) {
  LastRegion last;
  EXPECT_FALSE(CaptureLastRegion(services, last));  // none: the overlay is to open instead
  EXPECT_FALSE(AnyFile());
  EXPECT_TRUE(screen.grabs.empty());

  last.Record({10, 20, 40, 60});
  ASSERT_TRUE(CaptureLastRegion(services, last));
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  EXPECT_EQ(bmp.width, 30);
  EXPECT_EQ(bmp.height, 28);  // cut to the 64 x 48 screen
  EXPECT_EQ(bmp.Pixel(0, 0), test::FakeScreenPixel(10, 20));
  EXPECT_EQ(bmp.Pixel(29, 27), test::FakeScreenPixel(39, 47));

  screen.monitors = {At({100, 0, 164, 48}, true)};  // moved away: nothing of it left
  EXPECT_FALSE(CaptureLastRegion(services, last));
}

TEST_F(CaptureLastRegionTest, AFailedSaveIsTheRegions) {
  FailSaves();
  LastRegion last;
  last.Record({0, 0, 8, 8});
  EXPECT_TRUE(CaptureLastRegion(services, last));
  EXPECT_EQ(notifier.balloons, std::vector<std::string>{texts::kRegionSaveFailed});
}

}  // namespace
}  // namespace capzelt
