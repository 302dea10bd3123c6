#pragma once
// Editing a kept selection on the region overlay: the editor decides, this draws what it changed
// into the overlay's display. Inside the selection the display is the frozen screen with the
// shapes, and that is what is saved, copied or pinned.
#include <optional>
#include <string>
#include <vector>

#include "capture/overlay_room.h"
#include "markup/editor.h"
#include "markup/render.h"

namespace capzelt {

class Editing : public Room {
 public:
  // `selection`: inside the picture. `style` starts as the colour and width chosen last and
  // follows the user's choices; `renderer` draws the shapes and the toolbar.
  Editing(OverlayCanvas& canvas, const Rect& selection, markup::Style& style,
          markup::ShapeRenderer& renderer, bool magnifier);

  Phase phase() const override { return Phase::Editing; }
  Step Press(OverlayButton button, Point p, OverlayKeys keys) override;
  Step Move(Point p, OverlayKeys keys) override;
  Step Release(OverlayButton button, Point p, OverlayKeys keys) override;
  // Inside the selection with no tool: save; else a press.
  Step DoubleClick(Point p, OverlayKeys keys) override;
  Step Key(int key, OverlayKeys keys, std::optional<Point> pointer) override;
  Step Wheel(int notches, OverlayKeys keys) override;
  // The gesture ends where the pointer was last: the release that follows, wherever it comes,
  // no longer moves it.
  Step CaptureLost() override { return Apply(editor_.EndGesture()); }
  // With a button held the arrows step the pointer, as before a selection is kept.
  bool ArrowStepsPointer(bool buttonHeld) const override { return buttonHeld; }
  markup::Cursor CursorAt(Point p) const override { return editor_.CursorAt(p); }
  void AddLayers(std::vector<Layer>& layers) const override;
  Bitmap Picture(const Rect& selection) const override;
  std::optional<TextRequest> TakeTextRequest() override;
  Step FinishText(const std::string& utf8) override;
  std::vector<markup::ToolbarButton> ToolbarButtons() const override {
    return editor_.toolbar().buttons;
  }

 private:
  Step Apply(const markup::Editor::Reply& reply);
  void Redraw(const Rect& area);
  void FollowEditor();

  OverlayCanvas& canvas_;
  markup::Style& style_;
  markup::ShapeRenderer& renderer_;
  bool magnifierOn_;
  markup::Editor editor_;
  std::optional<Point> pointer_;
  std::optional<TextRequest> textRequest_;
  // What the toolbar's picture shows: drawn anew only when it changed, as most events are
  // moves of the pointer.
  struct ToolbarLook {
    Rect area;
    markup::Tool tool = markup::Tool::None;
    int colour = -1, width = -1;
    bool canUndo = false, canRedo = false;
    bool operator==(const ToolbarLook& o) const {
      return area == o.area && tool == o.tool && colour == o.colour && width == o.width &&
             canUndo == o.canUndo && canRedo == o.canRedo;
    }
  };
  ToolbarLook toolbarLook_;
  PlacedPicture toolbar_;
  PlacedPicture magnifier_;
  ReadoutLayer readout_;
};

}  // namespace capzelt
