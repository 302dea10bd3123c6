#pragma once
// Lettering without a font: each character a block `height` rows tall and height / 2 columns
// wide (at least 2), fully covered but for its last column, which is half covered, one empty
// column after it; lines `height` rows apart. So a test knows every coverage value in advance.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/text_painter.h"

namespace capzelt::test {

class FakeTextPainter : public platform::TextPainter {
 public:
  static int CellWidth(int height) { return std::max(2, height / 2) + 1; }

  Bitmap Coverage(const std::string& utf8, int height) override {
    ++calls;
    std::vector<int> lineLengths(1, 0);
    for (unsigned char c : utf8) {
      if (c == '\n')
        lineLengths.push_back(0);
      else if ((c & 0xC0) != 0x80)
        ++lineLengths.back();
    }
    const int longest = *std::max_element(lineLengths.begin(), lineLengths.end());
    if (utf8.empty() || height <= 0) return {};
    const int cell = CellWidth(height);
    Bitmap out(std::max(1, longest * cell), height * int(lineLengths.size()), 8);
    for (int y = 0; y < out.height; ++y) {
      const int line = y / height;
      for (int x = 0; x < out.width; ++x) {
        const int column = x % cell;
        const bool inside = x / cell < lineLengths[line];
        out.Row(y)[x] = !inside || column == cell - 1 ? 0 : column == cell - 2 ? 128 : 255;
      }
    }
    return out;
  }

  int calls = 0;
};

}  // namespace capzelt::test
