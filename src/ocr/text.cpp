#include "ocr/text.h"

#include <algorithm>
#include <cctype>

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

std::u32string Utf32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out += Decode(s, i);
  return out;
}

std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)),
          out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)),
          out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool PunctuationMark(char32_t c) {
  return c < 0x80 ? std::ispunct(int(c)) != 0
                  : (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
                        (c >= 0xFF1A && c <= 0xFF20);
}

// Whether the word is nothing but punctuation: it never starts or ends a table's cell.
bool Punctuation(const std::string& word) {
  const std::u32string s = Utf32(word);
  return std::all_of(s.begin(), s.end(), PunctuationMark);
}

// The engine reads a full-width mark as its ASCII twin, often with a space before it. Chinese
// text ends its clauses with the full-width forms; a mark right after a CJK character, before
// another one or at the line's end, is one of them.
std::string FullWidthMarks(const std::string& line) {
  static const std::u32string ascii = U",.?!:;", full = U"，。？！：；";
  std::u32string s = Utf32(line);
  for (size_t i = 0; i < s.size(); ++i) {
    const size_t k = ascii.find(s[i]);
    if (k == std::u32string::npos) continue;
    size_t before = i;
    if (before > 0 && s[before - 1] == U' ') --before;
    const bool afterCjk = before > 0 && IsCjk(s[before - 1]);
    const bool endsClause = i + 1 == s.size() || IsCjk(s[i + 1]);
    if (!afterCjk || !endsClause) continue;
    s[i] = full[k];
    if (before < i) s.erase(before, 1), --i;
  }
  return Utf8(s);
}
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

bool LatinLine(const Line& line) {
  for (const Word& w : line.words)
    for (char32_t c : Utf32(w.text))
      if (IsCjk(c) && !PunctuationMark(c)) return false;
  return true;
}

namespace {

// The mean of the words' confidences, each word weighed by its length.
double Confidence(const Line& line) {
  double sum = 0, length = 0;
  for (const Word& w : line.words) {
    sum += double(w.confidence) * double(w.text.size());
    length += double(w.text.size());
  }
  return length > 0 ? sum / length : 0;
}

// Measured (bench/ocr/accuracy.py): the English reading of a line of Latin script is the right
// one even where the Chinese reading is up to 18 points surer.
constexpr double kClearlyLessSure = 20;

}  // namespace

bool TakeEnglishReading(const Line& first, const Line& english) {
  const bool words = std::any_of(english.words.begin(), english.words.end(),
                                 [](const Word& w) { return !w.text.empty(); });
  return words && Confidence(english) + kClearlyLessSure >= Confidence(first);
}

std::string LineText(const Line& line) {
  std::string text;
  const Word* previous = nullptr;
  for (const Word& w : line.words) {
    if (w.text.empty()) continue;
    if (previous) {
      // Between the words' middles: a word's rough box still lies within its cell.
      const int from = (previous->box.left + previous->box.right) / 2;
      const int to = (w.box.left + w.box.right) / 2;
      const bool newCell =
          !Punctuation(previous->text) && !Punctuation(w.text) &&
          std::any_of(line.columnGaps.begin(), line.columnGaps.end(),
                      [&](int x) { return x > from && x < to; });
      const bool cjkBefore = IsCjk(Last(previous->text)), cjkAfter = IsCjk(First(w.text));
      if (newCell)
        text += '\t';
      else if (!cjkBefore && !cjkAfter)
        text += ' ';
      else if (cjkBefore != cjkAfter && w.spaceBefore)
        text += ' ';
    }
    text += w.text;
    previous = &w;
  }
  return FullWidthMarks(text);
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
