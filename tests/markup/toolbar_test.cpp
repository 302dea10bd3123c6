#include "markup/toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capzelt::markup {
namespace {

std::string Str(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

platform::Monitor MonitorOf(Rect area, int dpi) {
  platform::Monitor m;
  m.area = m.workArea = area;
  m.dpi = dpi;
  return m;
}

// A 1920 × 1080 primary at 100 %, a 200 % monitor left of it and higher (negative
// coordinates), and a narrow 200 × 600 one right of it, too narrow for one row.
const platform::Monitor kPrimary = MonitorOf({0, 0, 1920, 1080}, 96);
const platform::Monitor kLeft = MonitorOf({-1280, -200, 0, 824}, 192);
const platform::Monitor kNarrow = MonitorOf({1920, 0, 2120, 600}, 96);
const std::vector<platform::Monitor> kMonitors = {kPrimary, kLeft, kNarrow};
const Rect kWhole{-1280, -200, 2120, 1080};

// What every toolbar must be: wholly on `monitor`, its buttons inside it, square at the scale,
// none overlapping another, each command once, the colours and widths only with a tool.
void ExpectWellFormed(const Toolbar& t, const platform::Monitor& monitor, Tool tool,
                      const std::string& where) {
  EXPECT_TRUE(monitor.area.Contains(t.area)) << where << ": " << Str(t.area);
  EXPECT_EQ(t.dpi, monitor.dpi) << where;
  int commands[int(Command::Count)] = {}, colours = 0, widths = 0;
  const int side = Scaled(Toolbar::kButton, monitor.dpi);
  for (size_t i = 0; i < t.buttons.size(); ++i) {
    const ToolbarButton& b = t.buttons[i];
    EXPECT_TRUE(t.area.Contains(b.area)) << where << ": button " << i;
    EXPECT_EQ(b.area.Width(), side) << where;
    EXPECT_EQ(b.area.Height(), side) << where;
    for (size_t j = 0; j < i; ++j)
      EXPECT_TRUE(b.area.Intersect(t.buttons[j].area).Empty()) << where << ": " << i << "/" << j;
    if (b.kind == ToolbarButton::Kind::Command) ++commands[b.index];
    colours += b.kind == ToolbarButton::Kind::Colour;
    widths += b.kind == ToolbarButton::Kind::Width;
  }
  for (int c : commands) EXPECT_EQ(c, 1) << where;
  EXPECT_EQ(colours, tool == Tool::None ? 0 : kColourCount) << where;
  EXPECT_EQ(widths, tool == Tool::None || tool == Tool::Cover ? 0 : kWidthCount) << where;
}

TEST(Toolbar, OneRowOfCommandsAndARowOfColoursAndWidthsForATool) {
  // 100 %: 4 + 8 × 28 + 8 + 8 × 28 + 4 = 464 wide; a row is 28 high between paddings of 4.
  const Rect selection{500, 300, 900, 600};
  const struct {
    Tool tool;
    int dpi;
    int width, height;
  } cases[] = {{Tool::None, 96, 464, 36},      {Tool::Rectangle, 96, 464, 64},
               {Tool::Cover, 96, 464, 64},     {Tool::None, 192, 928, 72},
               {Tool::Pen, 192, 928, 128}};
  for (const auto& c : cases) {
    const std::vector<platform::Monitor> one = {MonitorOf({0, 0, 1920, 1080}, c.dpi)};
    const Toolbar t = Toolbar::Layout(one, one[0].area, selection, c.tool);
    EXPECT_EQ(t.area.Width(), c.width) << int(c.tool) << " at " << c.dpi;
    EXPECT_EQ(t.area.Height(), c.height) << int(c.tool) << " at " << c.dpi;
    ExpectWellFormed(t, one[0], c.tool, "tool " + std::to_string(int(c.tool)));
    // The first row: the tools in order, a gap, then undo ... save.
    const int pad = Scaled(Toolbar::kPadding, c.dpi), cell = Scaled(Toolbar::kButton, c.dpi);
    EXPECT_EQ(t.buttons[0].area.left, t.area.left + pad);
    EXPECT_EQ(t.buttons[8].area.left,
              t.area.left + pad + 8 * cell + Scaled(Toolbar::kSeparator, c.dpi));
    EXPECT_EQ(t.buttons[15].area.top, t.buttons[0].area.top);
  }
}

TEST(Toolbar, BelowElseAboveElseInsideOnTheMonitorOfTheBottomRightCorner) {
  // The gap to the selection clears its handles: 7 + 4 at 100 %, 14 + 8 at 200 %. The place is
  // chosen for the two rows (64 high at 100 %, 128 at 200 %).
  const struct {
    Rect selection;
    Tool tool;
    const platform::Monitor* monitor;
    const char* want;
    bool outside;
  } cases[] = {
      {{500, 300, 900, 600}, Tool::None, &kPrimary, "436,611,900,647", true},        // below
      {{500, 300, 900, 600}, Tool::Rectangle, &kPrimary, "436,611,900,675", true},
      {{500, 300, 900, 1010}, Tool::None, &kPrimary, "436,225,900,261", true},       // above
      {{500, 300, 900, 1010}, Tool::Arrow, &kPrimary, "436,225,900,289", true},
      {{420, 20, 900, 1060}, Tool::Rectangle, &kPrimary, "432,992,896,1056", false},  // inside
      {{0, 0, 1920, 1080}, Tool::None, &kPrimary, "1452,1012,1916,1048", false},
      // At each edge of the monitor.
      {{1700, 100, 1920, 200}, Tool::None, &kPrimary, "1456,211,1920,247", true},
      {{0, 100, 100, 200}, Tool::None, &kPrimary, "0,211,464,247", true},
      {{420, 0, 900, 1040}, Tool::Rectangle, &kPrimary, "432,972,896,1036", false},
      {{500, 1000, 900, 1080}, Tool::None, &kPrimary, "436,925,900,961", true},
      // Negative coordinates at 200 %: 8 + 8 × 56 + 16 + 8 × 56 + 8 = 928 wide.
      {{-600, -100, -100, 300}, Tool::None, &kLeft, "-1028,322,-100,394", true},
      {{-1280, -200, -1200, -150}, Tool::Pen, &kLeft, "-1280,-128,-352,0", true},
      {{-1280, 700, -1000, 824}, Tool::None, &kLeft, "-1280,550,-352,622", true},
      // Across two monitors: on the one holding the bottom right corner, sized for it.
      {{-300, 500, 300, 700}, Tool::None, &kPrimary, "0,711,464,747", true},
      {{-700, 500, 10, 700}, Tool::None, &kPrimary, "0,711,464,747", true},
      {{-700, 300, -1, 800}, Tool::None, &kLeft, "-929,150,-1,222", true},
      // Wrapped on a monitor narrower than the row: rows of six buttons.
      {{1950, 100, 2100, 300}, Tool::None, &kNarrow, "1920,311,2104,403", true},
      {{1950, 100, 2100, 300}, Tool::Ellipse, &kNarrow, "1920,311,2104,459", true},
      {{1920, 450, 2120, 580}, Tool::None, &kNarrow, "1936,291,2120,383", true},
  };
  for (const auto& c : cases) {
    const std::string where = Str(c.selection) + " tool " + std::to_string(int(c.tool));
    const Toolbar t = Toolbar::Layout(kMonitors, kWhole, c.selection, c.tool);
    EXPECT_EQ(Str(t.area), c.want) << where;
    ExpectWellFormed(t, *c.monitor, c.tool, where);
    if (c.outside)
      EXPECT_TRUE(t.area.Intersect(Handles::Bounds(c.selection, c.monitor->dpi)).Empty()) << where;
    else
      EXPECT_TRUE(c.selection.Contains(t.area)) << where;
  }
  EXPECT_TRUE(Toolbar::Layout(kMonitors, kWhole, {}, Tool::None).area.Empty());
}

TEST(Toolbar, AtFindsTheButtonUnderAPointAndNoneBetweenThem) {
  const Toolbar t = Toolbar::Layout(kMonitors, kWhole, {500, 300, 900, 600}, Tool::Marker);
  for (const ToolbarButton& b : t.buttons) {
    for (Point p : {Point{b.area.left, b.area.top}, Point{b.area.right - 1, b.area.bottom - 1}}) {
      const ToolbarButton* hit = t.At(p);
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(*hit, b);
    }
  }
  EXPECT_EQ(t.At({t.area.left, t.area.top}), nullptr);  // the padding
  const Rect cover = t.buttons[int(Command::Cover)].area, undo = t.buttons[int(Command::Undo)].area;
  EXPECT_EQ(t.At({cover.right, cover.top}), nullptr);   // the separator
  EXPECT_LT(cover.right, undo.left);
  EXPECT_EQ(t.At({t.area.right + 5, t.area.top + 5}), nullptr);
  EXPECT_EQ(t.buttons[16].kind, ToolbarButton::Kind::Colour);
  EXPECT_EQ(t.buttons[16].area.top, t.buttons[0].area.bottom);  // the second row under the first
}

TEST(Toolbar, CommandsAndToolsMapBothWays) {
  for (int c = 0; c < int(Command::Count); ++c) {
    const Command command = Command(c);
    if (IsTool(command))
      EXPECT_EQ(CommandOf(ToolOf(command)), command) << c;
    else
      EXPECT_EQ(ToolOf(command), Tool::None) << c;
  }
  EXPECT_EQ(ToolOf(Command::Rectangle), Tool::Rectangle);
  EXPECT_EQ(ToolOf(Command::Cover), Tool::Cover);
  EXPECT_EQ(CommandOf(Tool::None), Command::Count);
}

}  // namespace
}  // namespace capzelt::markup
