#include "capture/pointer.h"

#include <gtest/gtest.h>

#include "capture/capture.h"
#include "capture/window_capture.h"
#include "fakes/capture_fixture.h"
#include "fakes/fake_window_info.h"
#include "fakes/scripted_overlay_window.h"

namespace capzelt {
namespace {

TEST(PointerPlace, TheHotSpotOnThePointerAtTheScaleOfItsMonitor) {
  // The primary at 100 %, one left of it at 200 %, one below at 150 %.
  const std::vector<platform::Monitor> monitors = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
      {{-3840, 0, 0, 2160}, {-3840, 0, 0, 2160}, 192, false},
      {{0, 1080, 1920, 2160}, {0, 1080, 1920, 2160}, 144, false},
  };
  const struct {
    Point at, hotSpot;
    int size, dpi;
    Rect place;
  } cases[] = {
      {{100, 200}, {0, 0}, 32, 96, {100, 200, 132, 232}},      // an arrow: its tip
      {{100, 200}, {16, 16}, 32, 96, {84, 184, 116, 216}},     // a cross: its middle
      {{-100, 200}, {16, 16}, 32, 96, {-132, 168, -68, 232}},  // twice as large at 200 %
      {{-100, 200}, {5, 3}, 32, 96, {-110, 194, -46, 258}},
      {{500, 1500}, {4, 9}, 32, 96, {494, 1486, 542, 1534}},   // 150 %: 48 pixels
      {{-100, 200}, {16, 16}, 64, 192, {-116, 184, -52, 248}}, // kept for 200 % already
      {{100, 200}, {24, 24}, 48, 144, {84, 184, 116, 216}},    // kept for 150 %, shown at 100 %
      {{5000, 200}, {1, 1}, 32, 96, {4999, 199, 5031, 231}},   // off every monitor: the nearest
      {{0, 0}, {31, 31}, 32, 96, {-31, -31, 1, 1}},            // its hot spot on the corner
  };
  for (const auto& c : cases) {
    platform::PointerShape shape;
    shape.position = c.at, shape.hotSpot = c.hotSpot, shape.width = shape.height = c.size;
    shape.dpi = c.dpi;
    const Rect place = PointerPlace(shape, monitors);
    EXPECT_TRUE(place == c.place) << c.at.x << "," << c.at.y << ": " << place.left << ","
                                  << place.top << "," << place.right << "," << place.bottom;
  }
}

Bitmap Solid(int w, int h, uint32_t bgr) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Row(y) + x * 4;
      p[0] = uint8_t(bgr >> 16), p[1] = uint8_t(bgr >> 8), p[2] = uint8_t(bgr), p[3] = 0;
    }
  return b;
}

uint32_t At(const Bitmap& b, int x, int y) {
  const uint8_t* p = b.Row(y) + x * 4;
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
void Set(Bitmap& b, int x, int y, uint32_t bgr) {
  uint8_t* p = b.Row(y) + x * 4;
  p[0] = uint8_t(bgr >> 16), p[1] = uint8_t(bgr >> 8), p[2] = uint8_t(bgr);
}

// A pointer of four pixels in a row, each of one kind, as the system draws it over black and
// over white: opaque red, see-through, inverting, and white at half cover.
platform::PointerPicture FourKinds() {
  platform::PointerPicture p{Solid(4, 1, 0), Solid(4, 1, 0)};
  const uint32_t black[] = {0x0000FF, 0x000000, 0xFFFFFF, 0x808080};
  const uint32_t white[] = {0x0000FF, 0xFFFFFF, 0x000000, 0xFFFFFF};
  for (int x = 0; x < 4; ++x) Set(p.onBlack, x, 0, black[x]), Set(p.onWhite, x, 0, white[x]);
  return p;
}

TEST(DrawPointer, EachKindOfPixelOverThePicture) {
  Bitmap picture = Solid(6, 3, 0x204060);  // blue 0x20, green 0x40, red 0x60
  const Rect area = {100, 100, 106, 103};
  DrawPointer(picture, area, {101, 101, 105, 102}, FourKinds());
  EXPECT_EQ(At(picture, 1, 1), 0x0000FFu);  // opaque
  EXPECT_EQ(At(picture, 2, 1), 0x204060u);  // see-through
  EXPECT_EQ(At(picture, 3, 1), 0xDFBF9Fu);  // inverted
  EXPECT_EQ(At(picture, 4, 1), 0x90A0B0u);  // half of white over it
  for (int x : {0, 5}) EXPECT_EQ(At(picture, x, 1), 0x204060u);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(At(picture, x, 0), 0x204060u);

  // Partly outside the picture: only what lies inside, each pixel in its place.
  Bitmap edge = Solid(6, 3, 0x204060);
  DrawPointer(edge, area, {98, 102, 102, 103}, FourKinds());
  EXPECT_EQ(At(edge, 0, 2), 0xDFBF9Fu);
  EXPECT_EQ(At(edge, 1, 2), 0x90A0B0u);
  EXPECT_EQ(At(edge, 2, 2), 0x204060u);
  Bitmap away = Solid(6, 3, 0x204060);
  DrawPointer(away, area, {200, 200, 204, 201}, FourKinds());
  EXPECT_EQ(away.pixels, Solid(6, 3, 0x204060).pixels);
}

// A pointer source with one shape: a red block of width x height, drawn at any size asked.
struct FakePointer : platform::PointerSource {
  std::optional<platform::PointerShape> shape;
  std::vector<std::pair<int, int>> sizes;  // what Draw was asked for
  std::optional<platform::PointerShape> Shape() override { return shape; }
  std::optional<platform::PointerPicture> Draw(const platform::PointerShape&, int w, int h) override {
    sizes.push_back({w, h});
    return platform::PointerPicture{Solid(w, h, 0x0000FF), Solid(w, h, 0x0000FF)};
  }
};

struct PointerCaptureTest : test::RegionFixture {
  FakePointer pointer;
  PointerCaptureTest() {
    services.pointer = &pointer;
    platform::PointerShape s;
    s.position = {20, 10}, s.hotSpot = {2, 1}, s.width = 4, s.height = 3;
    pointer.shape = s;
  }
  void Cursor(const char* value) {
    profile.files[temp.path() + "Capzelt.ini"] += std::string("[Capture]\nCursor=") + value + "\n";
  }
};

TEST_F(PointerCaptureTest, FullScreenHasThePointerOnlyWithCursorOn) {
  CaptureFullScreen(services, {});
  EXPECT_EQ(Saved().Pixel(18, 9), test::FakeScreenPixel(18, 9));
  EXPECT_TRUE(pointer.sizes.empty());
  std::filesystem::remove(test::Native(temp.path() + "2024-03-07_09-05-02.bmp"));

  Cursor("1");
  CaptureFullScreen(services, {});
  const test::BmpFile bmp = Saved();
  EXPECT_EQ(bmp.Pixel(18, 9), 0x0000FFu);   // its top left: the hot spot less (2, 1)
  EXPECT_EQ(bmp.Pixel(21, 11), 0x0000FFu);  // its bottom right
  EXPECT_EQ(bmp.Pixel(22, 11), test::FakeScreenPixel(22, 11));
  EXPECT_EQ(bmp.Pixel(18, 12), test::FakeScreenPixel(18, 12));
  EXPECT_EQ(pointer.sizes, (std::vector<std::pair<int, int>>{{4, 3}}));
}

TEST_F(PointerCaptureTest, WindowPictureHasItInTheWindowsCoordinates) {
  Cursor("1");
  test::FakeWindowInfo windows;
  windows.window = {16, 8, 40, 30};
  CaptureActiveWindow(services, windows, false);
  const test::BmpFile bmp = Saved();
  EXPECT_EQ(bmp.Pixel(2, 1), 0x0000FFu);
  EXPECT_EQ(bmp.Pixel(1, 1), test::FakeScreenPixel(17, 9));

  // A hidden pointer, or one whose shape cannot be read: the picture as it was.
  pointer.shape.reset();
  std::filesystem::remove(test::Native(temp.path() + "2024-03-07_09-05-02.bmp"));
  CaptureActiveWindow(services, windows, false);
  EXPECT_EQ(Saved().Pixel(2, 1), test::FakeScreenPixel(18, 9));
}

TEST_F(PointerCaptureTest, TheRegionsFrozenScreenHasItToo) {
  Cursor("1");
  window.script = [](RegionOverlay& o) {
    o.MouseMove(15, 5);
    o.MouseDown(RegionOverlay::Button::Left, 15, 5);
    o.MouseMove(25, 15);
    o.MouseUp(RegionOverlay::Button::Left, 25, 15);
  };
  Capture({});
  const test::BmpFile bmp = Saved();
  ASSERT_TRUE(bmp.valid);
  EXPECT_EQ(bmp.Pixel(3, 4), 0x0000FFu);  // (18, 9), the pointer's top left
  EXPECT_EQ(bmp.Pixel(2, 4), test::FakeScreenPixel(17, 9));
}

}  // namespace
}  // namespace capzelt
