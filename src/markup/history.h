#pragma once
// The shapes of one capture with their undo and redo: undo takes back the last shape shown (down
// to none), redo puts back the last one taken, and a new shape forgets what could be redone.
#include <cstddef>
#include <vector>

#include "markup/shape.h"

namespace capzelt::markup {

class History {
 public:
  void Add(Shape shape);
  bool Undo();  // false when there is no shape to take back
  bool Redo();  // false when there is nothing to put back
  bool CanUndo() const { return shown_ > 0; }
  bool CanRedo() const { return shown_ < shapes_.size(); }

  // The shapes shown, in the order drawn.
  const Shape* begin() const { return shapes_.data(); }
  const Shape* end() const { return shapes_.data() + shown_; }
  size_t size() const { return shown_; }
  const Shape& operator[](size_t i) const { return shapes_[i]; }

  // The number the next step gets: steps are numbered 1, 2, 3 ... in the order drawn, and only
  // the last shapes can be taken back, so this is one more than the steps shown.
  int NextStepNumber() const;

 private:
  std::vector<Shape> shapes_;  // those shown, then those that redo puts back
  size_t shown_ = 0;
};

}  // namespace capzelt::markup
