#pragma once
// What the user draws on a selection before it is saved: a list of shapes in the coordinates of
// the overlay's picture (physical pixels), drawn by one renderer into that picture, whose part
// inside the selection is what is saved.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/bitmap.h"

namespace capzelt::markup {

enum class Tool { None, Rectangle, Ellipse, Arrow, Pen, Marker, Text, Step, Cover };

struct Shape {
  Tool tool = Tool::None;
  // Rectangle, Ellipse, Cover: two opposite corners. Arrow: tail, then head. Pen, Marker: the
  // points of the stroke in order. Text: the top left corner of its first line. Step: the
  // circle's centre.
  std::vector<Point> points;
  uint32_t colour = 0xFF0000;  // 0xRRGGBB
  int width = 2;               // the stroke's width in physical pixels
  std::string text;            // Text: UTF-8, lines separated by "\n"
  int number = 0;              // Step: 1, 2, 3 ... in the order drawn
  int fontHeight = 0;          // Text and Step: the lettering's height in physical pixels
};

inline Shape MakeShape(Tool tool, std::vector<Point> points, uint32_t colour, int width) {
  Shape s;
  s.tool = tool;
  s.points = std::move(points);
  s.colour = colour;
  s.width = width;
  return s;
}

}  // namespace capzelt::markup
