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
  float confidence = 0;      // the engine's, 0 to 100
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

// Whether the line holds no CJK character but punctuation: Latin script only, which the English
// data read better.
bool LatinLine(const Line& line);
// Whether `english`, the line read again with the English data, is taken for `first`, which
// LatinLine found Latin only: unless it found no words or is clearly less sure (what the
// English data make of Chinese that the first reading took for Latin letters).
bool TakeEnglishReading(const Line& first, const Line& english);

// One line's text: the cells of a table's row (split at the column gaps) joined by a tab;
// within a cell, words of Latin script one space apart, no space between two CJK characters,
// and between CJK and Latin a space only where the engine saw one.
std::string LineText(const Line& line);
// The lines' texts top to bottom, joined by CR LF; lines without words are left out.
std::string JoinLines(const std::vector<Line>& lines);

}  // namespace capzelt::ocr
