/*
 * Undo and redo only move the count of shapes shown; those taken back stay in the vector until the
 * next Add cuts them off.
 */
#include "markup/history.h"

#include <algorithm>
#include <utility>

namespace capzelt::markup {

void History::Add(Shape shape) {
  shapes_.resize(shown_);
  shapes_.push_back(std::move(shape));
  shown_ = shapes_.size();
}

bool History::Undo() {
  if (!CanUndo()) return false;
  --shown_;
  return true;
}

bool History::Redo() {
  if (!CanRedo()) return false;
  ++shown_;
  return true;
}

int History::NextStepNumber() const {
  return 1 + int(std::count_if(begin(), end(), [](const Shape& s) { return s.tool == Tool::Step; }));
}

}  // namespace capzelt::markup
