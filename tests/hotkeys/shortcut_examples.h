#pragma once
// Shortcut texts as a user writes them in the settings file, the code each reads as and how
// that code is written back. They hold with the fake keyboard and with any real layout.
#include "hotkeys/shortcut.h"

namespace capzelt::test {

struct ShortcutExample {
  const char* text;
  TShortCut code;
  const char* writtenBack;  // FormatShortCut(code)
};

inline constexpr ShortcutExample kShortcutExamples[] = {
    {"Ctrl+Alt+X", 0xC058, "Ctrl+Alt+X"},
    {"ctrl+alt+x", 0xC058, "Ctrl+Alt+X"},
    {"Alt+Ctrl+X", 0xC058, "Ctrl+Alt+X"},
    {"^X", 0x4058, "Ctrl+X"},
    {"Shift+F5", 0x2074, "Shift+F5"},
    {"X", 0x0058, "X"},
    {"Ctrl+Alt+", 0, ""},
    {"Ctrl + Alt + X", 0, ""},
    {"", 0, ""},
    {"SHIFT+f1", 0x2070, "Shift+F1"},
    {"Alt+Shift+Ctrl+A", 0xE041, "Shift+Ctrl+Alt+A"},
    {"Ctrl+Alt+5", 0xC035, "Ctrl+Alt+5"},
    {"X ", 0, ""},  // nothing is trimmed
};

}  // namespace capzelt::test
