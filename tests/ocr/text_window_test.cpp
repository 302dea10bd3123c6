#include "ocr/text_window.h"

#include <gtest/gtest.h>

namespace capzelt::ocr {
namespace {

bool Inside(const Rect& a, const Rect& b) {
  return b.left <= a.left && b.top <= a.top && a.right <= b.right && a.bottom <= b.bottom;
}

bool Meet(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// A new window for a wide and a tall picture, from 100 % to 200 %, on a large monitor and on one
// too small for it: the parts inside the client area, apart, the buttons of the scale's size
// and the picture's shape kept, never enlarged.
TEST(TextWindowLayout, FitsItsPartsFrom100To200Percent) {
  const Rect rooms[] = {{0, 0, 3840, 2100}, {0, 0, 1000, 600}};
  const int pictures[][2] = {{800, 600}, {120, 40}, {300, 1400}};
  for (int dpi : {96, 120, 144, 168, 192})
    for (const Rect& room : rooms)
      for (const auto& p : pictures) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi, room " << room.Width() << " x "
                                        << room.Height() << ", picture " << p[0] << " x " << p[1]);
        const Rect client = TextWindowClient(p[0], p[1], dpi, room);
        EXPECT_LE(client.Width(), room.Width());
        EXPECT_LE(client.Height(), room.Height());
        const TextWindowLayout l = LayOutTextWindow(client.Width(), client.Height(), p[0], p[1], dpi);
        for (const Rect* part : {&l.picture, &l.text, &l.copy, &l.close})
          EXPECT_TRUE(Inside(*part, client));
        EXPECT_FALSE(Meet(l.picture, l.text));
        EXPECT_FALSE(Meet(l.copy, l.close));
        EXPECT_FALSE(Meet(l.text, l.copy));
        EXPECT_LE(l.copy.right, l.close.left);
        EXPECT_EQ(l.close.Width(), Scaled(80, dpi));
        EXPECT_EQ(l.close.Height(), Scaled(26, dpi));
        EXPECT_GE(l.text.Width(), Scaled(240, dpi));  // room for a line of text beside the picture
        EXPECT_LE(l.picture.Width(), p[0]);
        EXPECT_LE(l.picture.Height(), p[1]);
        EXPECT_NEAR(double(l.picture.Width()) / l.picture.Height(), double(p[0]) / p[1],
                    double(p[0]) / p[1] * 0.05 + 1.0 / l.picture.Height());
      }
}

// Centred on the selection and wholly on the monitor it is on, whichever side of the primary
// that monitor lies; larger than the work area, from its top left.
TEST(TextWindowLayout, OpensOnTheSelectionsMonitor) {
  struct Case {
    Rect selection, workArea;
    int width, height;
    Rect placed;
  };
  const Case cases[] = {
      {{400, 300, 600, 400}, {0, 0, 1920, 1040}, 600, 400, {200, 150, 800, 550}},
      {{-1900, 10, -1700, 60}, {-1920, 0, 0, 1040}, 600, 400, {-1920, 0, -1320, 400}},
      {{100, -1000, 300, -950}, {0, -1080, 1920, -40}, 600, 400, {0, -1080, 600, -680}},
      {{1800, 1000, 1900, 1030}, {0, 0, 1920, 1040}, 600, 400, {1320, 640, 1920, 1040}},
      {{10, 10, 20, 20}, {2560, 0, 3840, 760}, 1400, 900, {2560, 0, 3960, 900}},
  };
  for (const Case& c : cases) {
    const Rect placed = PlaceTextWindow(c.selection, c.width, c.height, c.workArea);
    EXPECT_EQ(placed, c.placed) << c.selection.left << "," << c.selection.top;
  }
}

}  // namespace
}  // namespace capzelt::ocr
