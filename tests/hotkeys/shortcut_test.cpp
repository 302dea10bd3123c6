/*
 * Checks the conversions between shortcut text, the 16-bit code, the decoded key with its shift
 * state, and the value of a hot-key box, mostly from tables of input and expected result. Text
 * goes through ParseShortCut and FormatShortCut with a FakeKeyboard, so the key names do not
 * depend on the machine's layout. A code holds its modifiers in the top three bits (0x2000 Shift,
 * 0x4000 Ctrl, 0x8000 Alt) and the key below them; a text that cannot be read gives 0. Sweeps over
 * whole ranges of codes and box values back up the hand-picked cases.
 */
#include "hotkeys/shortcut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/fake_keyboard.h"
#include "hotkeys/shortcut_examples.h"

namespace capzelt {
namespace {

using test::FakeKeyboard;

// All eight subsets of the three modifier bits. None of them touches the low 13 bits, so a key can
// be joined to a set with a plain OR.
constexpr TShortCut kModifierSets[] = {0,      scShift,          scCtrl,          scAlt,
                                       scShift | scCtrl, scShift | scAlt, scCtrl | scAlt,
                                       scShift | scCtrl | scAlt};

// Each text is read, and the resulting code is written again, which shows the normal spelling. In
// "^Ctrl+x" both "^" and "Ctrl+" set the same bit 0x4000 and x gives 0x58, so the code is 0x4058
// and comes back as "Ctrl+X". A rejected text gives 0, which is written as an empty text.
TEST(ShortCutText, ParsesAndWritesBack) {
  // Cases such as "Num *" and ";" rest on the names the fake layout gives, so they cannot join the
  // shared table, which has to hold with any real layout.
  const test::ShortcutExample more[] = {
      {"Shift+shift+SHIFT+x", 0x2058, "Shift+X"},
      {"^^x", 0x4058, "Ctrl+X"},
      {"^Ctrl+x", 0x4058, "Ctrl+X"},
      {"Ctrl+^", 0, ""},
      {"f10", 0x0079, "F10"},
      {"F24", 0x0087, "F24"},
      {"F25", 0, ""},
      {"F0", 0, ""},
      {"bksp", 0x0008, "BkSp"},
      {"Shift+enter", 0x200D, "Shift+Enter"},
      {"Ctrl+DEL", 0x402E, "Ctrl+Del"},
      {"alt+space", 0x8020, "Alt+Space"},
      // Names from the layout, including ones that look like a prefix without its "+".
      {"ctrl+num *", 0x406A, "Ctrl+Num *"},
      {"Alt+;", 0x80BA, "Alt+;"},
      {"Shift", 0x0010, "Shift"},
      {"Shift+Shift", 0x2010, "Shift+Shift"},
      {"Ctrl", 0x0011, "Ctrl"},
      // Key codes below 8 are never tried, even when the layout names them.
      {"Ctrl+Cancel", 0, ""},
      // Nothing is trimmed.
      {" X", 0, ""},
      {" Ctrl+X", 0, ""},
      {"Ctrl+ X", 0, ""},
      {"Ctrl +X", 0, ""},
      // No key, or not exactly one known key.
      {"Ctrl+Foo", 0, ""},
      {"XX", 0, ""},
      {"Ctrl+X+", 0, ""},
      {"Ctrl+X+Alt+", 0, ""},
  };
  std::vector<test::ShortcutExample> cases(std::begin(test::kShortcutExamples),
                                           std::end(test::kShortcutExamples));
  cases.insert(cases.end(), std::begin(more), std::end(more));
  FakeKeyboard keyboard;
  for (const test::ShortcutExample& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    const TShortCut code = ParseShortCut(c.text, keyboard);
    EXPECT_EQ(code, c.code);
    // Formats the code that was just parsed, not the expected one, so a wrong parse usually shows
    // up here as well.
    EXPECT_EQ(FormatShortCut(code, keyboard), c.writtenBack);
  }
}

// Writing alone, with codes that no text above reads as. The prefixes come out in the fixed order
// Shift, Ctrl, Alt: 0xE0BA is 0xE000 with key 0xBA, hence "Shift+Ctrl+Alt+;".
TEST(ShortCutText, FormatsCodes) {
  const struct {
    TShortCut code;
    const char* text;
  } cases[] = {
      {0x0000, ""},
      {0xE000, ""},  // modifiers on a key without a name are lost
      {0x4007, ""},
      {0xC0FF, ""},
      {0x3F00, ""},  // key part 0x1F00: only its low 8 bits name the key
      {0x0008, "BkSp"},  {0x0009, "Tab"},   {0x000D, "Enter"}, {0x001B, "Esc"},
      {0x0020, "Space"}, {0x0021, "PgUp"},  {0x0022, "PgDn"},  {0x0023, "End"},
      {0x0024, "Home"},  {0x0025, "Left"},  {0x0026, "Up"},    {0x0027, "Right"},
      {0x0028, "Down"},  {0x002D, "Ins"},   {0x002E, "Del"},
      {0x0030, "0"},     {0x0039, "9"},     {0x0041, "A"},     {0x005A, "Z"},
      {0x0060, "0"},     {0x0069, "9"},
      {0x0070, "F1"},    {0x0078, "F9"},    {0x0079, "F10"},   {0x0087, "F24"},
      {0x006A, "Num *"}, {0x0088, ""},      {0x00DC, "\\"},
      {0xE0BA, "Shift+Ctrl+Alt+;"},
      {0xC058, "Ctrl+Alt+X"},
      {0xA041, "Shift+Alt+A"},
      {0x5F41, "Ctrl+A"},  // key part 0x1F41 names key 0x41
  };
  FakeKeyboard keyboard;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
    EXPECT_EQ(FormatShortCut(c.code, keyboard), c.text);
  }
}

// Every key with every modifier set: what is written reads back to the same code, except the
// keypad digits (they come back as the top-row digits) and the codes below 8 (never tried).
TEST(ShortCutText, RoundTripsEveryCode) {
  FakeKeyboard keyboard;
  for (unsigned key = 0; key <= 0xFF; ++key) {
    for (TShortCut modifiers : kModifierSets) {
      const TShortCut code = TShortCut(key | modifiers);
      SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
      const std::string text = FormatShortCut(code, keyboard);
      // The key alone decides whether there is a text. A nameless key gives an empty one even with
      // modifiers set, never a dangling "Ctrl+".
      EXPECT_EQ(text.empty(), FakeKeyboard::IsNameless(uint8_t(key))) << text;
      TShortCut expected = code;
      // An empty text cannot carry the modifiers back, so the whole code becomes 0, not just its
      // key part.
      if (text.empty() || key < 8) expected = 0;
      else if (key >= 0x60 && key <= 0x69) expected = TShortCut((key - 0x30) | modifiers);
      EXPECT_EQ(ParseShortCut(text, keyboard), expected) << text;
    }
  }
}

// Keypad and top-row digits share their names, and reading settles on the lower key code. For i =
// 5, 0xC065 is written as "Ctrl+Alt+5" and read as 0xC035.
TEST(ShortCutText, KeypadDigitsComeBackAsTopRowDigits) {
  FakeKeyboard keyboard;
  for (unsigned i = 0; i <= 9; ++i) {
    const TShortCut keypad = TShortCut(scCtrl | scAlt | (0x60 + i));
    const std::string text = FormatShortCut(keypad, keyboard);
    EXPECT_EQ(text, "Ctrl+Alt+" + std::string(1, char('0' + i)));
    EXPECT_EQ(ParseShortCut(text, keyboard), TShortCut(scCtrl | scAlt | (0x30 + i))) << text;
  }
}

// Every subset of the prefixes, in every order, in three spellings of case.
TEST(ShortCutText, ReadsPrefixesInAnyOrderAndCase) {
  struct Prefix {
    std::string text;
    TShortCut bit;
  };
  FakeKeyboard keyboard;
  // Spelling 0 is all lower case, 1 all upper case, and 2 keeps the mixed case but writes Ctrl as
  // "^".
  for (int spelling = 0; spelling < 3; ++spelling) {
    for (unsigned subset = 0; subset < 8; ++subset) {
      std::vector<Prefix> prefixes;
      if (subset & 1) prefixes.push_back({"Shift+", scShift});
      if (subset & 2) prefixes.push_back({spelling == 2 ? "^" : "Ctrl+", scCtrl});
      if (subset & 4) prefixes.push_back({"Alt+", scAlt});
      TShortCut expected = 'A';
      for (Prefix& p : prefixes) {
        expected |= p.bit;
        for (char& ch : p.text)
          ch = char(spelling == 0 ? std::tolower(ch) : spelling == 1 ? std::toupper(ch) : ch);
      }
      // next_permutation visits every order only when it starts from the sorted one, so the sort
      // must come after the case change and use the same comparison. Three prefixes give six
      // orders; with no prefix the loop body still runs once and tests the bare key.
      std::sort(prefixes.begin(), prefixes.end(),
                [](const Prefix& a, const Prefix& b) { return a.text < b.text; });
      do {
        std::string text;
        for (const Prefix& p : prefixes) text += p.text;
        text += spelling == 0 ? "a" : "A";
        EXPECT_EQ(ParseShortCut(text, keyboard), expected) << text;
      } while (std::next_permutation(
          prefixes.begin(), prefixes.end(),
          [](const Prefix& a, const Prefix& b) { return a.text < b.text; }));
    }
  }
}

TEST(ShortCutCode, DecodesIntoKeyAndModifiers) {
  // Alt comes before Ctrl here, but the code has the Ctrl bit below the Alt bit. Moving the top
  // bits down unchanged would therefore swap the two.
  static_assert(ssShift == 0 && ssAlt == 1 && ssCtrl == 2,
                "shift-state members in their fixed order");
  const struct {
    TShortCut code;
    uint16_t key;
    TShiftState shift;
    uint16_t modifiers;
  } cases[] = {
      {0xC058, 0x58, {ssAlt, ssCtrl}, kModAlt | kModControl},
      {0x2000, 0x00, {ssShift}, kModShift},
      {0x4000, 0x00, {ssCtrl}, kModControl},
      {0x8000, 0x00, {ssAlt}, kModAlt},
      {0xE041, 0x41, {ssShift, ssAlt, ssCtrl}, 7},
      {0x1FFF, 0x1FFF, {}, 0},
      {0x0000, 0x00, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
    const DecodedShortCut decoded = DecodeShortCut(c.code);
    EXPECT_EQ(decoded.key, c.key);
    EXPECT_TRUE(decoded.shift == c.shift);
    EXPECT_EQ(ShiftToModifiers(decoded.shift), c.modifiers);
  }
}

// The box value has the key in its low byte and flags above it: 1 Shift, 2 Ctrl, 4 Alt. So 0x0658
// is Ctrl and Alt with key 0x58, which is code 0xC058.
TEST(ShortCutCode, ConvertsHotKeyBoxValues) {
  const struct {
    uint16_t box;
    TShortCut code;
    uint16_t boxBack;
  } cases[] = {
      {0x0000, 0x0000, 0x0000},
      {0x0658, 0xC058, 0x0658},
      {0x0170, 0x2070, 0x0170},
      {0x072E, 0xE02E, 0x072E},
      {0x0F2E, 0xE02E, 0x072E},  // the extended-key flag is dropped
      {0x08FF, 0x00FF, 0x00FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "box 0x" << std::hex << c.box);
    EXPECT_EQ(ShortCutFromHotKeyValue(c.box), c.code);
    EXPECT_EQ(HotKeyValueFromShortCut(c.code), c.boxBack);
  }
  EXPECT_EQ(HotKeyValueFromShortCut(0x5F41), 0x0241);  // only the key part's low 8 bits

  // Every key byte with every mix of the four flag bits. Only 0x0800 may be lost on the way back.
  for (unsigned box = 0; box <= 0x0FFF; ++box) {
    const TShortCut code = ShortCutFromHotKeyValue(uint16_t(box));
    EXPECT_EQ(DecodeShortCut(code).key, box & 0xFF);
    EXPECT_EQ(HotKeyValueFromShortCut(code), box & ~0x0800u) << std::hex << box;
  }
}

}  // namespace
}  // namespace capzelt
