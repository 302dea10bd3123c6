#pragma once
// The split of a picture into bands that separate engines read at the same time. A band ends
// only in a blank row, so no line of text is cut; the bands hold about equal numbers of rows of
// text, since the engine's time grows with them.
#include <vector>

namespace capzelt::ocr {

struct Band {
  int top = 0, bottom = 0;  // rows [top, bottom)
  bool operator==(const Band& o) const { return top == o.top && bottom == o.bottom; }
};

// At most `count` bands, top to bottom, over the rows of `inkRows` from the first row of ink to
// the last one, each cut in the middle of a blank gap; none when there is no ink.
std::vector<Band> SplitIntoBands(const std::vector<bool>& inkRows, int count);

}  // namespace capzelt::ocr
