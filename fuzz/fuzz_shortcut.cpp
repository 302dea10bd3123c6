// The shortcut text form. Any text parses without harm and only by the rules the program
// follows: prefixes ("Shift+", "Ctrl+", "^", "Alt+") in any order, case and number, then
// exactly one key name of a code from 8 to 255; a parsed code formats to a text that parses
// back to it; a formatted code reads back to a text equal to it (codes below 8 never read
// back). The first two input bytes also give a code to format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_keyboard.h"
#include "fuzz_check.h"
#include "hotkeys/shortcut.h"

namespace {

using capzelt::TShortCut;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size() || !SameNoCase(text.substr(0, prefix.size()), prefix))
    return false;
  text.remove_prefix(prefix.size());
  return true;
}

// What ParseShortCut should give, with the formatter as the source of key names (each key's
// name is what FormatShortCut writes for it without modifiers).
TShortCut ExpectedParse(std::string_view text, capzelt::platform::Keyboard& kb) {
  TShortCut modifiers = 0;
  for (;;) {
    if (TakePrefix(text, "shift+")) modifiers |= capzelt::scShift;
    else if (TakePrefix(text, "ctrl+") || TakePrefix(text, "^")) modifiers |= capzelt::scCtrl;
    else if (TakePrefix(text, "alt+")) modifiers |= capzelt::scAlt;
    else break;
  }
  if (text.empty()) return 0;
  static const std::vector<std::string> names = [&kb] {
    std::vector<std::string> n(256);
    for (unsigned key = 0; key <= 255; ++key) n[key] = capzelt::FormatShortCut(TShortCut(key), kb);
    return n;
  }();
  for (unsigned key = 8; key <= 255; ++key)
    if (!names[key].empty() && SameNoCase(text, names[key])) return TShortCut(key | modifiers);
  return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  capzelt::test::FakeKeyboard kb;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Parsing arbitrary text.
  const TShortCut parsed = capzelt::ParseShortCut(text, kb);
  const TShortCut expected = ExpectedParse(text, kb);
  FUZZ_CHECK(parsed == expected, "\"%s\" parses to 0x%04X, expected 0x%04X",
             Printable(text).c_str(), parsed, expected);
  const unsigned key = parsed & capzelt::scKeyMask;
  FUZZ_CHECK(parsed == 0 || (key >= 8 && key <= 255), "\"%s\" gives key 0x%X",
             Printable(text).c_str(), key);

  // Letter case never matters.
  std::string upper(text), lower(text);
  for (char& c : upper) c = Upper(c);
  for (char& c : lower) c = Lower(c);
  FUZZ_CHECK(capzelt::ParseShortCut(upper, kb) == parsed, "\"%s\" differs in upper case",
             Printable(text).c_str());
  FUZZ_CHECK(capzelt::ParseShortCut(lower, kb) == parsed, "\"%s\" differs in lower case",
             Printable(text).c_str());

  // parse . format . parse == parse
  const std::string parsedText = capzelt::FormatShortCut(parsed, kb);
  FUZZ_CHECK(parsed == 0 || !parsedText.empty(), "0x%04X parsed but has no text", parsed);
  FUZZ_CHECK(capzelt::ParseShortCut(parsedText, kb) == parsed,
             "\"%s\" -> 0x%04X -> \"%s\" -> 0x%04X", Printable(text).c_str(), parsed,
             parsedText.c_str(), capzelt::ParseShortCut(parsedText, kb));

  // format . parse . format == format, for a code from the input.
  if (size >= 2) {
    const TShortCut code = TShortCut(data[0] | data[1] << 8);
    const std::string formatted = capzelt::FormatShortCut(code, kb);
    const TShortCut back = capzelt::ParseShortCut(formatted, kb);
    const unsigned low = code & 0xFF;
    if (low >= 8) {
      FUZZ_CHECK(capzelt::FormatShortCut(back, kb) == formatted,
                 "0x%04X -> \"%s\" -> 0x%04X -> \"%s\"", code, formatted.c_str(), back,
                 capzelt::FormatShortCut(back, kb).c_str());
      if (!formatted.empty()) {
        const TShortCut modifiers = code & (capzelt::scShift | capzelt::scCtrl | capzelt::scAlt);
        FUZZ_CHECK((back & ~capzelt::scKeyMask) == modifiers, "0x%04X -> \"%s\" -> 0x%04X", code,
                   formatted.c_str(), back);
      }
    } else {
      // Codes below 8 are never tried when reading: their text reads as no shortcut.
      FUZZ_CHECK(back == 0, "0x%04X -> \"%s\" -> 0x%04X", code, formatted.c_str(), back);
    }
    // The hot-key box keeps the key's low byte and the three modifiers.
    const TShortCut boxed =
        capzelt::ShortCutFromHotKeyValue(capzelt::HotKeyValueFromShortCut(code));
    FUZZ_CHECK(boxed == (code & 0xE0FF), "0x%04X -> box -> 0x%04X", code, boxed);
  }
  return 0;
}
