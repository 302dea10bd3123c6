#include "ocr/text.h"

#include <gtest/gtest.h>

namespace capzelt::ocr {
namespace {

// Words on a line 20 pixels tall, each given by its text and its left and right edges.
Line LineOf(std::initializer_list<std::tuple<const char*, int, int>> words) {
  Line line;
  for (const auto& [text, left, right] : words) line.words.push_back({text, {left, 0, right, 20}});
  line.box = {0, 0, 400, 20};
  return line;
}

TEST(LineText, SpacesFollowTheScriptsAndTheGaps) {
  struct Case {
    const char* name;
    Line line;
    const char* text;
  };
  const Case cases[] = {
      {"two Chinese words close together", LineOf({{"屏幕", 0, 40}, {"文字", 42, 82}}), "屏幕文字"},
      {"Chinese words far apart still join", LineOf({{"屏幕", 0, 40}, {"文字", 50, 90}}), "屏幕文字"},
      {"Latin words, even close", LineOf({{"Hello", 0, 50}, {"world", 52, 100}}), "Hello world"},
      {"Chinese then Latin without a gap", LineOf({{"打开", 0, 40}, {"Windows", 42, 110}}), "打开Windows"},
      {"Chinese then Latin with a space", LineOf({{"打开", 0, 40}, {"Windows", 46, 114}}), "打开 Windows"},
      {"Latin then Chinese without a gap", LineOf({{"v2", 0, 20}, {"版本", 22, 62}}), "v2版本"},
      {"full-width punctuation is CJK", LineOf({{"你好，", 0, 60}, {"世界", 62, 102}}), "你好，世界"},
      {"a column gap is a tab", LineOf({{"名称", 0, 40}, {"12.5", 80, 120}, {"kg", 124, 144}}), "名称\t12.5 kg"},
      {"empty words are left out", LineOf({{"a", 0, 10}, {"", 12, 14}, {"b", 16, 26}}), "a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(LineText(c.line), c.text) << c.name;
}

TEST(JoinLines, JoinsByCrLfAndLeavesOutEmptyLines) {
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(JoinLines({Line{}}), "");
  EXPECT_EQ(JoinLines({LineOf({{"第一行", 0, 60}}), Line{}, LineOf({{"second", 0, 60}})}),
            "第一行\r\nsecond");
}

TEST(IsCjk, TellsTheScriptsWrittenWithoutSpaces) {
  for (char32_t c : {U'中', U'，', U'。', U'「', U'あ', U'한', U'Ａ', U'\U00020000'})
    EXPECT_TRUE(IsCjk(c)) << uint32_t(c);
  for (char32_t c : {U'a', U'1', U',', U'é', U'—', U' '}) EXPECT_FALSE(IsCjk(c)) << uint32_t(c);
}

}  // namespace
}  // namespace capzelt::ocr
