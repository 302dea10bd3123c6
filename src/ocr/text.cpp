#include "ocr/text.h"

#include <algorithm>

namespace capzelt::ocr {

namespace {

// The first and the last code point of UTF-8 text (0 for empty text).
char32_t Decode(const std::string& s, size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k)
    c = (c << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
  return c;
}
char32_t First(const std::string& s) { return s.empty() ? 0 : Decode(s, 0); }
char32_t Last(const std::string& s) {
  if (s.empty()) return 0;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return Decode(s, i);
}

}  // namespace

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||    // radicals, CJK punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||    // hangul
         (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms and punctuation
         (c >= 0x20000 && c <= 0x3FFFF);    // the supplementary ideographs
}

std::string LineText(const Line& line) {
  // Gaps relative to the line's height, so that the rules hold at every font size: a Latin
  // space is a quarter to a third of it, the gap between two glyphs less than a sixth; a
  // table's columns stand more than a line's height apart.
  const int height = std::max(1, line.box.Height());
  std::string text;
  const Word* previous = nullptr;
  for (const Word& w : line.words) {
    if (w.text.empty()) continue;
    if (previous) {
      const int gap = w.box.left - previous->box.right;
      const bool cjkBefore = IsCjk(Last(previous->text)), cjkAfter = IsCjk(First(w.text));
      if (gap * 10 >= height * 15)
        text += '\t';
      else if (!cjkBefore && !cjkAfter)
        text += ' ';
      else if (cjkBefore != cjkAfter && gap * 100 >= height * 22)
        text += ' ';
    }
    text += w.text;
    previous = &w;
  }
  return text;
}

std::string JoinLines(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) {
    const std::string t = LineText(line);
    if (t.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += t;
  }
  return text;
}

}  // namespace capzelt::ocr
