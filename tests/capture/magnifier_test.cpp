#include "capture/magnifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup/toolbar.h"

namespace capzelt {
namespace {

platform::Monitor MonitorOf(Rect area, int dpi) {
  platform::Monitor m;
  m.area = m.workArea = area;
  m.dpi = dpi;
  return m;
}

std::string Str(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

uint32_t PixelOf(const Bitmap& b, int x, int y) {
  const uint8_t* p = b.Row(y) + 4 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(MagnifierPlace, BesideThePointerInsideItsMonitorAndClearOfIt) {
  // At 100 % the square is 15 cells of 8 and two frames of 2: 124 wide, 24 from the pointer;
  // at 150 % 15 x 12 + 4 x 2 = 188, 36 from it.
  const platform::Monitor primary = MonitorOf({0, 0, 1000, 800}, 96);
  const platform::Monitor left = MonitorOf({-1280, 0, 0, 1024}, 144);
  const struct {
    const platform::Monitor* monitor;
    int x, y;
    const char* want;
  } cases[] = {
      {&primary, 100, 100, "124,124,248,248"},   // below right
      {&primary, 900, 100, "752,124,876,248"},   // near the right edge: left of it
      {&primary, 100, 700, "124,552,248,676"},   // near the bottom: above it
      {&primary, 999, 799, "851,651,975,775"},   // in the corner: above left
      {&primary, 851, 651, "875,675,999,799"},   // just fits below right
      {&primary, 1200, -50, "851,24,975,148"},   // beyond the monitor while dragging
      {&left, -10, 500, "-234,536,-46,724"},
      {&left, -1280, 0, "-1244,36,-1056,224"},
  };
  for (const auto& c : cases) {
    const Rect r = Magnifier::Place(*c.monitor, c.x, c.y);
    EXPECT_EQ(Str(r), c.want) << c.x << "," << c.y;
  }
  // Anywhere on the monitor: inside it, and the pointer with its picture (24 around it at
  // 100 %) outside the square.
  for (int y = 0; y < 800; y += 37)
    for (int x = 0; x < 1000; x += 41) {
      const Rect r = Magnifier::Place(primary, x, y);
      ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1000 && r.bottom <= 800) << x << "," << y;
      ASSERT_TRUE(r.Intersect({x - 23, y - 23, x + 24, y + 24}).Empty()) << x << "," << y;
    }
}

// A 6 x 5 picture whose pixel (x, y) is (x * 40, y * 50, 200): blue, green, red.
Bitmap Small() {
  Bitmap b(6, 5, 32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      uint8_t* p = b.Row(y) + 4 * x;
      p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 50), p[2] = 200, p[3] = 0;
    }
  return b;
}

TEST(MagnifierCompose, EnlargesTheDarkenedPixelsAroundThePointerAndRingsTheOneUnderIt) {
  const struct { int dpi, zoom, frame; } scales[] = {{96, 8, 1}, {192, 16, 2}};
  for (const auto& s : scales) {
    SCOPED_TRACE(s.dpi);
    const Rect bright{3, 2, 5, 4};
    const Bitmap m = Magnifier::Compose(Small(), bright, 64, 4, 3, s.dpi);
    const int side = 15 * s.zoom + 4 * s.frame, origin = 2 * s.frame;
    ASSERT_EQ(m.width, side);
    ASSERT_EQ(m.height, side);
    EXPECT_EQ(PixelOf(m, 0, 0), 0x000000u);
    EXPECT_EQ(PixelOf(m, s.frame, side / 2), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(m, side - 1, side / 2), 0x000000u);
    // Cell (c, r) shows the picture's pixel (4 - 7 + c, 3 - 7 + r).
    for (int r = 0; r < 15; ++r)
      for (int c = 0; c < 15; ++c) {
        if (r == 7 && c == 7) continue;
        const int x = c - 3, y = r - 4;
        uint32_t want = 0;
        if (x >= 0 && x < 6 && y >= 0 && y < 5) {
          const int down = x >= 3 && x < 5 && y >= 2 && y < 4 ? 0 : 64;
          want = uint32_t(200 - down) << 16 | uint32_t(std::max(y * 50 - down, 0)) << 8 |
                 uint32_t(std::max(x * 40 - down, 0));
        }
        const int px = origin + c * s.zoom, py = origin + r * s.zoom;
        for (const auto& at : {std::pair{0, 0}, std::pair{s.zoom - 1, s.zoom - 1}})
          ASSERT_EQ(PixelOf(m, px + at.first, py + at.second), want) << c << "," << r;
      }
    // The pointer's pixel (4, 3), bright: a dark ring, a light ring, its colour inside.
    const int mid = origin + 7 * s.zoom;
    EXPECT_EQ(PixelOf(m, mid, mid + s.zoom / 2), 0x000000u);
    EXPECT_EQ(PixelOf(m, mid + s.zoom - 1, mid), 0x000000u);
    EXPECT_EQ(PixelOf(m, mid + s.frame, mid + s.zoom / 2), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(m, mid + s.zoom / 2, mid + s.zoom - 1 - s.frame), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(m, mid + 2 * s.frame, mid + 2 * s.frame), 0xC896A0u);
    EXPECT_EQ(PixelOf(m, mid + s.zoom / 2, mid + s.zoom / 2), 0xC896A0u);
  }
}

TEST(Readout, TextIsTheSelectionsSizeInPixels) {
  EXPECT_EQ(Readout::Text({10, 20, 650, 500}), "640 \xC3\x97 480");
  EXPECT_EQ(Readout::Text({-5, -5, -5, 7}), "0 \xC3\x97 12");
}

TEST(Readout, DrawsLightDigitsOnADarkFramedBox) {
  // "1 × 2" at 100 %: 5 glyphs 6 dots apart, dots of 2, 4 around: 8 + 29 * 2 wide, 8 + 14 high.
  const Bitmap b = Readout::Draw("1 \xC3\x97 2", 96);
  ASSERT_EQ(b.width, 66);
  ASSERT_EQ(b.height, 22);
  EXPECT_EQ(PixelOf(b, 0, 0), 0xC0C0C0u);
  EXPECT_EQ(PixelOf(b, 65, 21), 0xC0C0C0u);
  EXPECT_EQ(PixelOf(b, 2, 2), 0x202020u);
  // The "1": its top dot in its third column; the "×": its middle dot; the "2": its bottom row.
  EXPECT_EQ(PixelOf(b, 4 + 2 * 2, 4), 0xFFFFFFu);
  EXPECT_EQ(PixelOf(b, 4 + 2 * 2 - 2, 4), 0x202020u);
  EXPECT_EQ(PixelOf(b, 4 + 12 * 2 + 2 * 2 + 1, 4 + 3 * 2 + 1), 0xFFFFFFu);
  EXPECT_EQ(PixelOf(b, 4 + 12 * 2 + 2 * 2 + 1, 4 + 0 * 2 + 1), 0x202020u);
  for (int col = 0; col < 5; ++col)
    EXPECT_EQ(PixelOf(b, 4 + 24 * 2 + col * 2, 4 + 6 * 2), 0xFFFFFFu) << col;
  // Twice the dots and the room at 200 %.
  const Bitmap large = Readout::Draw("1 \xC3\x97 2", 192);
  EXPECT_EQ(large.width, 2 * 66);
  EXPECT_EQ(large.height, 2 * 22);
}

TEST(ReadoutPlace, BesideTheSelectionWhereItFitsInTheMonitor) {
  // Nine characters ("640 × 480") are 114 x 22 at 100 %, 4 from the selection.
  const platform::Monitor primary = MonitorOf({0, 0, 1000, 800}, 96);
  const platform::Monitor left = MonitorOf({-1280, 0, 0, 1024}, 96);
  const struct {
    const platform::Monitor* monitor;
    Rect selection;
    const char* want;
  } cases[] = {
      {&primary, {100, 100, 740, 580}, "100,74,214,96"},     // above
      {&primary, {100, 10, 740, 490}, "100,494,214,516"},    // no room above: below
      {&primary, {100, 10, 740, 790}, "100,14,214,36"},      // no room either: inside
      {&primary, {950, 100, 1590, 580}, "886,74,1000,96"},   // kept on the monitor
      {&primary, {-300, 300, 340, 780}, "0,274,114,296"},    // beside the part on it
      {&left, {-700, 0, -60, 480}, "-700,484,-586,506"},
  };
  for (const auto& c : cases) {
    const std::string text = Readout::Text(c.selection);
    ASSERT_EQ(text.size(), 10u);  // "×" is two bytes
    EXPECT_EQ(Str(Readout::Place(*c.monitor, c.selection, text)), c.want) << Str(c.selection);
  }
}

// A kept selection's readout, with the toolbar beside the selection: a 1920 x 1080 primary at
// 100 %, a 200 % monitor left of it and higher, and a narrow one right of it.
const std::vector<platform::Monitor> kMonitors = {MonitorOf({0, 0, 1920, 1080}, 96),
                                                  MonitorOf({-1280, -200, 0, 824}, 192),
                                                  MonitorOf({1920, 0, 2120, 600}, 96)};
const Rect kWhole{-1280, -200, 2120, 1080};

TEST(ReadoutPlace, AboveTheSelectionElseWhereTheToolbarLeavesRoom) {
  // Nine characters are 114 x 22 at 100 %, eleven 138 x 22.
  const struct {
    Rect selection;
    markup::Tool tool;
    const char* want;
  } cases[] = {
      {{500, 300, 900, 600}, markup::Tool::None, "500,274,614,296"},   // above; the toolbar below
      {{500, 300, 600, 1010}, markup::Tool::None, "500,274,614,296"},  // toolbar above, clear of it
      {{500, 300, 600, 1010}, markup::Tool::Rectangle, "500,1014,614,1036"},  // it would meet it
      {{0, 0, 1920, 1080}, markup::Tool::Rectangle, "0,4,138,26"},     // both inside
  };
  for (const auto& c : cases) {
    const markup::Toolbar t = markup::Toolbar::Layout(kMonitors, kWhole, c.selection, c.tool);
    const platform::Monitor m = markup::SelectionMonitor(kMonitors, kWhole, c.selection);
    const Rect r = Readout::Place(m, c.selection, Readout::Text(c.selection), t.area);
    EXPECT_EQ(Str(r), c.want) << Str(c.selection) << " tool " << int(c.tool);
  }
}

TEST(ReadoutPlace, NeverMeetsTheToolbarAndStaysOnItsMonitor) {
  // Selections of many sizes all over the three monitors, with and without the second row.
  const int widths[] = {1, 60, 300, 700, 2500}, heights[] = {1, 40, 200, 600, 1300};
  int checked = 0;
  for (int left = -1280; left < 2120; left += 170)
    for (int top = -200; top < 1080; top += 110)
      for (int w : widths)
        for (int h : heights)
          for (markup::Tool tool : {markup::Tool::None, markup::Tool::Step}) {
            const Rect s = Rect{left, top, left + w, top + h}.Intersect(kWhole);
            if (s.Empty()) continue;
            const markup::Toolbar t = markup::Toolbar::Layout(kMonitors, kWhole, s, tool);
            const platform::Monitor m = markup::SelectionMonitor(kMonitors, kWhole, s);
            const Rect r = Readout::Place(m, s, Readout::Text(s), t.area);
            ASSERT_TRUE(r.Intersect(t.area).Empty())
                << Str(s) << " tool " << int(tool) << ": " << Str(r) << " meets " << Str(t.area);
            ASSERT_TRUE(m.area.Contains(r)) << Str(s) << ": " << Str(r);
            ++checked;
          }
  EXPECT_GT(checked, 5000);
}

}  // namespace
}  // namespace capzelt
