#pragma once
// The editing toolbar's picture: its buttons drawn by the shape renderer, light on dark, so
// that it reads on any screen and scales with its monitor like the shapes themselves.
#include "image/bitmap.h"
#include "markup/editor.h"
#include "markup/render.h"
#include "markup/toolbar.h"

namespace capzelt::markup {

// A picture of `toolbar.area`: the chosen tool, colour and width marked; undo and redo dimmed
// when there is nothing to take back or put back.
Bitmap DrawToolbar(const Toolbar& toolbar, Tool tool, const Style& style, bool canUndo,
                   bool canRedo, ShapeRenderer& renderer);

}  // namespace capzelt::markup
