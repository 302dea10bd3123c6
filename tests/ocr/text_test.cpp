/*
 * Pins down how recognised words turn into copied text: what goes between two words, how lines are
 * joined, which characters count as CJK, and when a second, English reading replaces the first.
 * Two builders supply the input. LineOf sets boxes, spaces and column gaps for the cases where
 * position matters, while Read sets only texts and confidences. The larger tests run through
 * tables of named cases, and a failure prints the case's name.
 */
#include "ocr/text.h"

#include <gtest/gtest.h>

namespace capzelt::ocr {
namespace {

// Words on a line, each given by its text, its left and right edges and whether the engine saw
// a space before it; `gaps` are the line's column gaps.
Line LineOf(std::initializer_list<std::tuple<const char*, int, int, bool>> words,
            std::vector<int> gaps = {}) {
  Line line;
  for (const auto& [text, left, right, space] : words)
    line.words.push_back({text, {left, 0, right, 20}, space});
  line.box = {0, 0, 400, 20};
  line.columnGaps = std::move(gaps);
  return line;
}

TEST(LineText, SpacesFollowTheScriptsTabsTheColumnGaps) {
  struct Case {
    const char* name;
    Line line;
    const char* text;
  };
  // In the cell case the gap is at 60: "12.5" begins at 80, past it, so a tab takes the place of
  // the space the engine saw, while "kg" at 124 is in the same cell and gets a plain space. In the
  // rough-box case "数" reaches to 70, beyond the gap, yet the only tab comes before "12".
  const Case cases[] = {
      {"two Chinese words", LineOf({{"屏幕", 0, 40, false}, {"文字", 42, 82, false}}), "屏幕文字"},
      {"Chinese words the engine spaced", LineOf({{"屏幕", 0, 40, true}, {"文字", 50, 90, true}}),
       "屏幕文字"},
      {"Latin words, even unspaced", LineOf({{"Hello", 0, 50, false}, {"world", 52, 100, false}}),
       "Hello world"},
      {"Chinese then Latin without a space",
       LineOf({{"打开", 0, 40, false}, {"Windows", 42, 110, false}}), "打开Windows"},
      {"Chinese then Latin with a space",
       LineOf({{"打开", 0, 40, false}, {"Windows", 46, 114, true}}), "打开 Windows"},
      {"Latin then Chinese without a space", LineOf({{"v2", 0, 20, false}, {"版本", 22, 62, false}}),
       "v2版本"},
      {"full-width punctuation is CJK",
       LineOf({{"你好，", 0, 60, false}, {"世界", 62, 102, true}}), "你好，世界"},
      {"a column gap starts a cell",
       LineOf({{"名称", 0, 40, false}, {"12.5", 80, 120, true}, {"kg", 124, 144, true}}, {60}),
       "名称\t12.5 kg"},
      {"a rough box still lands in its cell",
       LineOf({{"数", 0, 70, false}, {"量", 30, 40, false}, {"12", 80, 100, true}}, {60}),
       "数量\t12"},
      {"no cell starts at a mark", LineOf({{"设置", 0, 40, false}, {"，", 42, 58, false},
                                          {"选择", 60, 100, false}}, {50}),
       "设置，选择"},
      {"an ASCII mark ending a Chinese clause is full-width",
       LineOf({{"修改", 0, 40, false}, {"?", 44, 50, true}}), "修改？"},
      {"an ASCII mark in Latin text stays",
       LineOf({{"文件名(N):", 0, 80, false}, {"3.5", 90, 110, true}, {"MB,", 114, 140, true}}),
       "文件名(N): 3.5 MB,"},
      {"empty words are left out",
       LineOf({{"a", 0, 10, false}, {"", 12, 14, true}, {"b", 16, 26, true}}), "a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(LineText(c.line), c.text) << c.name;
}

// A line without words adds neither text nor a line break, so the empty one in the middle leaves a
// single CR LF between its neighbours.
TEST(JoinLines, JoinsByCrLfAndLeavesOutEmptyLines) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({Line{}}), "");
  EXPECT_EQ(JoinLines({LineOf({{"第一行", 0, 60, false}}), Line{},
                       LineOf({{"second", 0, 60, false}})}),
            "第一行\r\nsecond");
}

TEST(IsCjk, TellsTheScriptsWrittenWithoutSpaces) {
  // U+20000 lies beyond the 16-bit range, so the function must take whole code points. The
  // full-width "Ａ" counts too, although it is a Latin letter.
  for (char32_t c : {U'中', U'，', U'。', U'「', U'あ', U'한', U'Ａ', U'\U00020000'})
    EXPECT_TRUE(IsCjk(c)) << uint32_t(c);
  // "é" and "—" are outside ASCII and still not CJK.
  for (char32_t c : {U'a', U'1', U',', U'é', U'—', U' '}) EXPECT_FALSE(IsCjk(c)) << uint32_t(c);
}

// A line of words with the engine's confidences.
Line Read(std::initializer_list<std::pair<const char*, float>> words) {
  Line line;
  for (const auto& [text, confidence] : words) line.words.push_back({text, {}, false, confidence});
  return line;
}

TEST(LatinLine, PunctuationOfEitherWidthIsNoChinese) {
  // IsCjk is true for "，", yet such marks leave a line Latin, so LatinLine can't simply ask IsCjk
  // of each character. A line without words is Latin as well.
  EXPECT_TRUE(LatinLine(Read({{"restartthe", 90}, {"changes，", 90}})));
  EXPECT_TRUE(LatinLine(Read({{"Error：", 90}, {"（code", 90}, {"5）。", 90}})));
  EXPECT_TRUE(LatinLine(Read({})));
  EXPECT_FALSE(LatinLine(Read({{"Open", 90}, {"设置", 90}})));
  EXPECT_FALSE(LatinLine(Read({{"v2版本", 90}})));
  EXPECT_FALSE(LatinLine(Read({{"カナ", 90}})));
}

TEST(TakeEnglishReading, UnlessItFoundNothingOrIsClearlyLessSure) {
  struct Case {
    const char* name;
    Line first, english;
    bool taken;
  };
  // Weighted by length, "Saved" at 95 and "1?" at 30 give (5 * 95 + 2 * 30) / 7, about 76, which
  // is 14 below the first reading's 90 and is taken. A plain mean of 62.5 would be 27.5 below,
  // more than the drop of 25 that is refused for "Ae".
  const Case cases[] = {
      {"surer", Read({{"brownfoxjumps", 90}}), Read({{"brown", 96}, {"fox", 96}, {"jumps", 96}}),
       true},
      {"somewhat less sure", Read({{"openthefile", 86}}),
       Read({{"open", 74}, {"the", 74}, {"file", 74}}), true},
      {"far less sure", Read({{"Am", 80}}), Read({{"Ae", 55}}), false},
      // Each word counts by its length: the long sure word outweighs the short doubtful one.
      {"by the words' lengths", Read({{"Saved", 90}, {"12", 90}}),
       Read({{"Saved", 95}, {"1?", 30}}), true},
      {"no words", Read({{"Hello", 90}}), Read({}), false},
      {"only empty words", Read({{"Hello", 90}}), Read({{"", 99}}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(TakeEnglishReading(c.first, c.english), c.taken) << c.name;
}

}  // namespace
}  // namespace capzelt::ocr
