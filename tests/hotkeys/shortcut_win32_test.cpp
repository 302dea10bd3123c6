// The text form with the real keyboard layout and the user's locale.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "hotkeys/shortcut.h"
#include "hotkeys/shortcut_examples.h"
#include "platform/win32/keyboard_win32.h"

namespace capzelt {
namespace {

TEST(ShortCutWin32, ParsesTheKnownExamples) {
  platform::Win32Keyboard keyboard;
  for (const test::ShortcutExample& c : test::kShortcutExamples) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    const TShortCut code = ParseShortCut(c.text, keyboard);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(FormatShortCut(code, keyboard), c.writtenBack);
  }
  EXPECT_EQ(FormatShortCut(0xC065, keyboard), "Ctrl+Alt+5");  // keypad 5
  EXPECT_EQ(FormatShortCut(0xE000, keyboard), "");
}

// Whatever the layout names, a written text reads back to a code that is written the same way
// (two keys may share a name; the lower code wins). Reading tries key codes from 8 on, so a
// named key below 8 (VK_CANCEL, where the layout names it) does not come back.
TEST(ShortCutWin32, WrittenTextsReadBack) {
  platform::Win32Keyboard keyboard;
  int named = 0;
  for (unsigned key = 8; key <= 0xFF; ++key) {
    for (TShortCut modifiers : {TShortCut(0), scShift, TShortCut(scCtrl | scAlt),
                                TShortCut(scShift | scCtrl | scAlt)}) {
      const std::string text = FormatShortCut(TShortCut(key | modifiers), keyboard);
      if (text.empty()) continue;
      ++named;
      const TShortCut parsed = ParseShortCut(text, keyboard);
      EXPECT_EQ(parsed & ~scKeyMask, modifiers) << text;
      EXPECT_EQ(FormatShortCut(parsed, keyboard), text) << "key 0x" << std::hex << key;
    }
  }
  EXPECT_GE(named, 4 * 85);  // at least the keys the fixed rules name
}

TEST(ShortCutWin32, LayoutNamedKeyRoundTrips) {
  platform::Win32Keyboard keyboard;
  const TShortCut code = scCtrl | VK_OEM_1;
  const std::string name = keyboard.LayoutKeyName(VK_OEM_1);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(FormatShortCut(code, keyboard), "Ctrl+" + name);
  EXPECT_EQ(ParseShortCut("Ctrl+" + name, keyboard), code);
}

TEST(ShortCutWin32, ComparesWithoutCase) {
  platform::Win32Keyboard keyboard;
  EXPECT_TRUE(keyboard.EqualNoCase("shift+", "SHIFT+"));
  EXPECT_TRUE(keyboard.EqualNoCase("", ""));
  EXPECT_FALSE(keyboard.EqualNoCase("Ctrl", "Ctrl "));
  EXPECT_FALSE(keyboard.EqualNoCase("X", ""));
  EXPECT_EQ(keyboard.LayoutKeyName(0), "");
}

}  // namespace
}  // namespace capzelt
