#pragma once
// A rectangle as "left,top right,bottom", for test messages that show which one differs.
#include <string>

#include "image/geometry.h"

namespace capzelt::test {

inline std::string Text(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

}  // namespace capzelt::test
