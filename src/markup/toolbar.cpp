/*
 * Lists the buttons the chosen tool calls for, flows them into rows from (0, 0), then shifts them
 * to their place below, above or inside the selection. Layout drives this with the width and scale
 * of the monitor under the selection's bottom right pixel. The button areas it stores share the
 * selection's coordinates, so At can test a pointer position against them directly.
 */
#include "markup/toolbar.h"

#include <algorithm>

namespace capzelt::markup {
namespace {

struct Item {
  ToolbarButton::Kind kind;
  int index;
  bool groupStart;  // a separator before it, unless it starts a row
  bool newRow;
};

std::vector<Item> Items(Tool tool) {
  using Kind = ToolbarButton::Kind;
  std::vector<Item> items;
  for (int c = 0; c < int(Command::Count); ++c)
    items.push_back({Kind::Command, c, c == int(Command::Undo), false});
  if (tool == Tool::None) return items;
  for (int i = 0; i < kColourCount; ++i) items.push_back({Kind::Colour, i, false, i == 0});
  if (tool != Tool::Cover)  // an opaque box has no stroke
    for (int i = 0; i < kWidthCount; ++i) items.push_back({Kind::Width, i, i == 0, false});
  return items;
}

// The buttons flowed into rows no wider than `maxWidth`, from (0, 0); returns the size.
Size Flow(const std::vector<Item>& items, int dpi, int maxWidth,
          std::vector<ToolbarButton>& buttons) {
  const int cell = Scaled(Toolbar::kButton, dpi), pad = Scaled(Toolbar::kPadding, dpi),
            sep = Scaled(Toolbar::kSeparator, dpi);
  int x = pad, y = pad, widest = 0;
  for (const Item& item : items) {
    if (item.newRow && x > pad) {
      x = pad, y += cell;
    } else if (item.groupStart && x > pad) {
      x += sep;
    }
    // Wrapping also drops a separator just added, as x returns to the padding. The test x > pad
    // lets a row's first button stand even where it does not fit, so no empty row arises.
    if (x + cell + pad > maxWidth && x > pad) x = pad, y += cell;
    buttons.push_back({item.kind, item.index, {x, y, x + cell, y + cell}});
    x += cell;
    widest = std::max(widest, x);
  }
  // x already counts the left padding: at 100 % the 16 commands end at 4 + 16 * 28 + 8 = 460,
  // giving a size of 464 by 36.
  return {widest + pad, y + cell + pad};
}

bool Fits(const Rect& r, const Rect& m) { return m.Contains(r); }

}  // namespace

bool IsTool(Command c) { return c < Command::Undo; }

// Tool has None in front, hence the shift by one: Rectangle is command 0 and tool 1. Both enums
// must keep the tools in the same order.
Tool ToolOf(Command c) { return IsTool(c) ? Tool(int(c) + 1) : Tool::None; }

Command CommandOf(Tool tool) { return tool == Tool::None ? Command::Count : Command(int(tool) - 1); }

Toolbar Toolbar::Layout(const std::vector<platform::Monitor>& monitors, const Rect& whole,
                        const Rect& selection, Tool tool) {
  Toolbar out;
  if (selection.Empty()) return out;
  const platform::Monitor monitor = SelectionMonitor(monitors, whole, selection);
  const Rect& m = monitor.area;
  out.dpi = monitor.dpi;
  const Size size = Flow(Items(tool), out.dpi, m.Width(), out.buttons);
  // Where it stands is chosen for the tallest toolbar, so that choosing a tool (which adds the
  // second row) does not move the first row away from under the pointer.
  std::vector<ToolbarButton> scratch;
  const int height = std::max(size.height, Flow(Items(Tool::Rectangle), out.dpi, m.Width(), scratch).height);

  const int gap = Scaled(Handles::kSide, out.dpi) + Scaled(kClearance, out.dpi);
  const int inset = Scaled(kClearance, out.dpi);
  // The outer max wins, so a toolbar wider than the monitor starts at its left edge.
  int left = std::max(m.left, std::min(selection.right - size.width, m.right - size.width));
  int top = selection.bottom + gap;
  if (!Fits({left, top, left + size.width, top + height}, m)) {
    top = selection.top - gap - height;
    if (!Fits({left, top, left + size.width, top + height}, m)) {
      left = std::max(m.left, std::min(selection.right - inset - size.width, m.right - size.width));
      // With selection and monitor both ending at 1080, a height of 64 and an inset of 4, top is
      // 1012.
      top = std::max(m.top, std::min(selection.bottom - inset - height, m.bottom - height));
    }
  }
  // The area covers only the rows present, though the place was chosen with the tallest height.
  out.area = Rect::At({left, top}, size);
  for (ToolbarButton& b : out.buttons) b.area = b.area.Offset(left, top);
  return out;
}

// The pointer leads into `buttons` and is valid only while that vector is unchanged. Padding and
// separators give null.
const ToolbarButton* Toolbar::At(Point p) const {
  for (const ToolbarButton& b : buttons)
    if (b.area.Contains(p.x, p.y)) return &b;
  return nullptr;
}

platform::Monitor SelectionMonitor(const std::vector<platform::Monitor>& monitors,
                                   const Rect& whole, const Rect& selection) {
  // Right and bottom are exclusive: a selection ending at x = 1920 has its last pixel at 1919,
  // still on the monitor that ends there.
  return MonitorAt(monitors, {selection.right - 1, selection.bottom - 1}, whole);
}

}  // namespace capzelt::markup
