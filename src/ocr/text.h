#pragma once
// What a reading gives: lines of words with their boxes, and the rules that turn them into the
// text the user gets. The engine knows nothing of these rules: it spaces every two Chinese
// characters and cannot tell a table's cells from words; here the gaps on the screen decide.
#include <string>
#include <vector>

#include "image/geometry.h"

namespace capzelt::ocr {

struct Word {
  std::string text;  // UTF-8, no spaces
  Rect box;          // the word's ink
};

struct Line {
  std::vector<Word> words;  // left to right
  Rect box;                 // around the words
};

// Whether the character is written without spaces between its neighbours of the same kind:
// CJK ideographs, kana, hangul, CJK and full-width punctuation.
bool IsCjk(char32_t c);

// One line's text: words of Latin script one space apart; no space between two CJK
// characters; between CJK and Latin a space only where the gap between their boxes shows one;
// a tab where the gap is a table's column gap.
std::string LineText(const Line& line);
// The lines' texts top to bottom, joined by CR LF; lines without words are left out.
std::string JoinLines(const std::vector<Line>& lines);

}  // namespace capzelt::ocr
