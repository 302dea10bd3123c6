#pragma once
// What a reading gives: lines of words with their boxes, and the rules that turn them into the
// text the user gets. The engine knows nothing of these rules: it spaces every two Chinese
// characters and cannot tell a table's cells from words. Its boxes of single Chinese characters
// are rough (the recognizer places characters only roughly along the line), so the gaps that
// decide come from the engine's own word spacing and from the picture's blank columns.
#include <string>
#include <vector>

#include "image/geometry.h"

namespace capzelt::ocr {

struct Word {
  std::string text;          // UTF-8, no spaces
  Rect box;                  // the word's ink, roughly
  bool spaceBefore = false;  // the engine sees a space between it and the word before
};

struct Line {
  std::vector<Word> words;  // left to right
  Rect box;                 // around the words
  // The middles of the line's blank column runs as wide as a table's column gap (x in the same
  // pixels as the boxes): a word after one starts a new cell.
  std::vector<int> columnGaps;
};

// Whether the character is written without spaces between its neighbours of the same kind:
// CJK ideographs, kana, hangul, CJK and full-width punctuation.
bool IsCjk(char32_t c);

// One line's text: the cells of a table's row (split at the column gaps) joined by a tab;
// within a cell, words of Latin script one space apart, no space between two CJK characters,
// and between CJK and Latin a space only where the engine saw one.
std::string LineText(const Line& line);
// The lines' texts top to bottom, joined by CR LF; lines without words are left out.
std::string JoinLines(const std::vector<Line>& lines);

}  // namespace capzelt::ocr
