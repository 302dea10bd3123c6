#pragma once
// Puts the shapes drawn on a selection onto pixels: the overlay's picture, whose part inside the
// selection is what is saved, copied or pinned, and the toolbar's icons, each a picture with its
// own origin.
//
// Where a shape's pixels lie: a stroke of odd width is centred on the pixels its points name, a
// stroke of even width on their top left corners, so straight strokes along the axes come out
// crisp. Rectangle and ellipse: the stroke runs along the rectangle between the two corners (the
// ellipse fits in it). Arrow: a round tail, a shaft of the width and a filled head whose size
// follows the width, its tip on the head point. Pen: round joins and ends. Marker: the same
// stroke kMarkerWidthFactor times as wide, laid over the picture at kMarkerAlpha of its colour
// once per pixel, however often the stroke crosses itself, so that text under it stays
// readable. Text: the lettering's top left at the point. Step: a filled circle around the point
// with its number in white (black on light colours). Cover: every pixel of the rectangle whose
// corners are the two points (both included) set to the colour, not anti-aliased, whatever lay
// beneath. All but the cover are anti-aliased. The fourth byte of a pixel is never touched.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "image/bitmap.h"
#include "markup/shape.h"
#include "platform/text_painter.h"

namespace capzelt::markup {

constexpr int kMarkerWidthFactor = 4;
constexpr int kMarkerAlpha = 102;  // of 255: 40 %

// The step circle's radius and the lettering's height when a shape gives none, from the width.
int StepRadius(int width);
int LetteringHeight(const Shape& shape);

class ShapeRenderer {
 public:
  explicit ShapeRenderer(platform::TextPainter& text) : text_(text) {}

  // Draws the shapes in order onto `picture` (32 bits per pixel), whose pixel (0, 0) lies at
  // the point `origin` of the shapes' coordinates, changing only pixels inside `clip` (in those
  // coordinates). A draw clipped to a part of a rectangle gives there the same pixels as one
  // clipped to all of it.
  void Draw(Bitmap& picture, Point origin, const Rect& clip, const std::vector<Shape>& shapes);
  void Draw(Bitmap& picture, Point origin, const Rect& clip, const Shape& shape);

  // The pixels that drawing `shape` may change: stroke, arrow head, lettering and
  // anti-aliased fringe included.
  Rect ShapeBounds(const Shape& shape);

 private:
  struct Canvas;
  void DrawOn(Canvas& canvas, const Shape& shape);
  // The coverage of a text, kept while it is drawn again and again (every repaint of the
  // overlay), as the system's lettering is the slowest part of a redraw.
  const Bitmap& Lettering(const std::string& utf8, int height);

  platform::TextPainter& text_;
  std::map<std::pair<std::string, int>, Bitmap> lettering_;
};

}  // namespace capzelt::markup
