#pragma once
// The editing toolbar: its buttons and where it stands beside the selection. The toolbar stands
// wholly on the selection's monitor and is sized for that monitor's scale.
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
  Undo, Redo, Cancel, Pin, Long, ReadText, Copy, Save,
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

// The monitor a kept selection belongs to: the one that holds its bottom right corner (else the
// nearest). The toolbar stands on it and the size readout too, both at its scale.
platform::Monitor SelectionMonitor(const std::vector<platform::Monitor>& monitors,
                                   const Rect& whole, const Rect& selection);

}  // namespace capzelt::markup
