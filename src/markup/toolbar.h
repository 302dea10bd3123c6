#pragma once
// The editing toolbar: its buttons and where it stands beside the selection, and the size
// readout placed so that the two never overlap. The toolbar stands wholly on the monitor that
// holds the selection's bottom right corner and is sized for that monitor's scale.
#include <cstdint>
#include <vector>

#include "markup/geometry.h"
#include "markup/shape.h"
#include "platform/desktop.h"

namespace capzelt::markup {

// The buttons of the first row, in their order. The tooltips (app/texts.h) follow this order;
// a new button is one more value here and one more text there.
enum class Command {
  Rectangle, Ellipse, Arrow, Pen, Marker, Text, Step, Cover,  // the tools
  Undo, Redo, Cancel, Pin, ReadText, Copy, Save,
  Count
};
bool IsTool(Command c);
Tool ToolOf(Command c);  // None for the other commands
Command CommandOf(Tool tool);  // the tool's button; Count for None

// The eight colours (0xRRGGBB, red first) and three widths (physical pixels at 100 %) of the
// second row.
inline constexpr uint32_t kColours[] = {0xFF0000, 0xFF8C00, 0xFFE600, 0x00B050,
                                        0x0078FF, 0x8C3CFF, 0x000000, 0xFFFFFF};
inline constexpr int kColourCount = 8;
inline constexpr int kWidths[] = {2, 4, 8};
inline constexpr int kWidthCount = 3;

struct ToolbarButton {
  enum class Kind { Command, Colour, Width };
  Kind kind = Kind::Command;
  int index = 0;  // a Command, a colour or a width, by kind
  Rect area;
  bool operator==(const ToolbarButton& o) const {
    return kind == o.kind && index == o.index && area == o.area;
  }
};

struct Toolbar {
  static constexpr int kButton = 28;     // a button's square at 100 %
  static constexpr int kPadding = 4;     // around the buttons at 100 %
  static constexpr int kSeparator = 8;   // between the groups of a row at 100 %
  static constexpr int kClearance = 4;   // from the selection's handles at 100 %

  Rect area;  // empty when there is no selection
  int dpi = 96;
  std::vector<ToolbarButton> buttons;

  // The toolbar for `selection` with `tool` chosen: one row of commands; under it, when a tool
  // is chosen, its colours and (but for cover, which has none) its widths. Rows wrap where the
  // monitor is narrower. Below the selection, right-aligned with it; above it where there is no
  // room below; else inside its bottom right corner.
  static Toolbar Layout(const std::vector<platform::Monitor>& monitors, const Rect& whole,
                        const Rect& selection, Tool tool);
  // The button under `p`, or none.
  const ToolbarButton* At(Point p) const;
};

// The readout of `size` (already drawn at ReadoutMonitor's scale) beside `selection`, clear of
// its handles: above it, else below it, else inside its top left corner, moved sideways into
// its monitor; and where that would meet `toolbar`, above or below the toolbar or beside it.
platform::Monitor ReadoutMonitor(const std::vector<platform::Monitor>& monitors, const Rect& whole,
                                 const Rect& selection);
Rect PlaceReadout(const platform::Monitor& monitor, const Rect& selection, Size size,
                  const Rect& toolbar);

}  // namespace capzelt::markup
