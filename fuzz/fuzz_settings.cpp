// ReadSettings over any settings-file content, on a single-byte and on a double-byte (GBK)
// code page, for an executable in one of a few folders (some with double-byte names; the
// input's length picks one). Whatever the file holds, the settings come back usable and
// normalised exactly by the rules the program follows: SavePath is never empty and ends in a
// "\" that is a character of its own, PicFormat <= 2, NameFormat 0 or 1.
// Reading never writes, and what is read, written back by WriteSettings, reads back the same
// (in a file made Unicode, as far as the code page's text survives UTF-16).
// A SavePath that ends in half a double-byte character (cut short, as when a long value is cut
// at 2047 bytes) loses that half before the separator is appended. The expected values are
// worked out on the file's bytes, by the code page's character walk, and then decoded as the
// profile decodes a path.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"
#include "fakes/fake_text.h"
#include "fuzz_check.h"
#include "ini_reference.h"
#include "settings/settings.h"

namespace {

const char* const kModulePaths[] = {
    "C:\\Apps\\Capzelt\\Capzelt.exe",
    ("C:\\\x95\x5C" "Capzelt.exe"),             // a folder name whose last byte is a GBK trail 0x5C
    "D:\\\xD5\xBD\xB5\xE3\\Capzelt.exe",        // GBK letters, no 0x5C among them
    "E:\\\x81\x5C\\\x81\x5C\\Capzelt.exe",      // trail 0x5C followed by a real separator
};

// Byte offsets where characters start, by the GBK rule when `doubleByte` (lead bytes
// 0x81-0xFE take the next byte with them).
std::vector<size_t> CharStarts(const std::string& s, bool doubleByte) {
  std::vector<size_t> starts;
  size_t i = 0;
  while (i < s.size()) {
    starts.push_back(i);
    const unsigned char c = static_cast<unsigned char>(s[i]);
    i += (doubleByte && c >= 0x81 && c <= 0xFE && i + 1 < s.size()) ? 2 : 1;
  }
  return starts;
}

bool EndsInOwnBackslash(const std::string& s, bool doubleByte) {
  const std::vector<size_t> starts = CharStarts(s, doubleByte);
  return !starts.empty() && starts.back() == s.size() - 1 && s.back() == '\\';
}

// True when the last character of `s` is a lead byte without its trail byte.
bool EndsInLoneLeadByte(const std::string& s, bool doubleByte) {
  const std::vector<size_t> starts = CharStarts(s, doubleByte);
  const unsigned char last = s.empty() ? 0 : static_cast<unsigned char>(s.back());
  return doubleByte && !starts.empty() && starts.back() == s.size() - 1 && last >= 0x81 &&
         last <= 0xFE;
}

std::string ExpectedFolder(const std::string& module, bool doubleByte) {
  size_t cut = 0;
  for (size_t i : CharStarts(module, doubleByte))
    if (module[i] == '\\' || module[i] == ':') cut = i + 1;
  return module.substr(0, cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);

  // What the file says, read by the in-memory store on its own (the values do not depend on
  // the file's path).
  capzelt::test::FakeProfile store;
  store.files["x"] = content;
  const std::string rawPath = store.Read(L"x", "Save", "SavePath", "");
  const std::string rawPic = store.Read(L"x", "Save", "PicFormat", "");
  const std::string rawName = store.Read(L"x", "Save", "NameFormat", "");
  const std::string rawHotKey = store.Read(L"x", "HotKey", "RectHotKey", "Ctrl+Alt+X");

  // One executable folder per input, on both kinds of code page.
  const char* const module = kModulePaths[size % (sizeof kModulePaths / sizeof *kModulePaths)];
  for (bool doubleByte : {false, true}) {
    capzelt::test::FakeProfile profile;
    profile.doubleByte = doubleByte;
    capzelt::test::FakeSystem sys;
    sys.programPath = profile.Decode(module);
    const std::string folder = ExpectedFolder(module, doubleByte);
    const std::string ini = capzelt::test::Utf8(profile.Decode(folder)) + "Capzelt.ini";
    profile.files[ini] = content;
    const capzelt::Settings s = capzelt::ReadSettings(profile, sys);
    const std::string shownPath = capzelt::test::Utf8(s.SavePath);

    // The invariants.
    FUZZ_CHECK(!s.SavePath.empty(), "empty SavePath (module %s, doubleByte %d)", module,
               doubleByte);
    FUZZ_CHECK(s.SavePath.back() == L'\\',
               "SavePath \"%s\" does not end in a separator (doubleByte %d)", shownPath.c_str(),
               doubleByte);
    FUZZ_CHECK(s.PicFormat <= 2, "PicFormat %d", s.PicFormat);
    FUZZ_CHECK(s.NameFormat == 0 || s.NameFormat == 1, "NameFormat %d", s.NameFormat);

    // The exact values.
    // Half a double-byte character at the end is dropped as the value is decoded; then an
    // empty value is the program's folder, and one that does not end in a "\" gets one.
    std::string path = rawPath;
    if (EndsInLoneLeadByte(path, doubleByte)) path.pop_back();
    if (path.empty()) path = folder;
    else if (!EndsInOwnBackslash(path, doubleByte)) path += '\\';
    FUZZ_CHECK(s.SavePath == profile.Decode(path), "SavePath \"%s\", expected \"%s\" (doubleByte %d)",
               shownPath.c_str(), path.c_str(), doubleByte);
    const int32_t pic = fuzzref::ReferenceIniInteger(rawPic).value_or(0);
    FUZZ_CHECK(s.PicFormat == (pic > 2 ? 0 : pic), "PicFormat %d from \"%s\"", s.PicFormat,
               rawPic.c_str());
    const int32_t name = fuzzref::ReferenceIniInteger(rawName).value_or(0);
    FUZZ_CHECK(s.NameFormat == (name != 0 ? 1 : 0), "NameFormat %d from \"%s\"", s.NameFormat,
               rawName.c_str());
    FUZZ_CHECK(s.RectHotKey == rawHotKey, "RectHotKey \"%s\", expected \"%s\"",
               s.RectHotKey.c_str(), rawHotKey.c_str());

    // The folder agrees with the independent character walk.
    FUZZ_CHECK(capzelt::FolderOf(sys.programPath) == profile.Decode(folder), "FolderOf(%s)", module);

    // Reading leaves the file alone.
    FUZZ_CHECK(profile.writes == 0, "%d writes while reading", profile.writes);
    FUZZ_CHECK(profile.files.size() == 1 && profile.files[ini] == content,
               "the settings file changed while reading");

    // Written back to a new file, the settings read back unchanged (SavePath as long as the
    // store keeps it whole: values are cut at 2047 units, bytes in a file of the code page,
    // UTF-16 characters once a path outside the code page has made the file Unicode).
    capzelt::test::FakeProfile fresh;
    fresh.doubleByte = doubleByte;
    std::string encoded;
    if (fresh.Encode(s.SavePath, encoded) ? encoded.size() <= 2047 : s.SavePath.size() <= 2047) {
      capzelt::WriteSettings(fresh, sys, {s.SavePath, s.PicFormat, s.NameFormat, s.CopyToClipboard,
                                          s.RectHotKey, 0, s.NotifySaved});
      const capzelt::Settings again = capzelt::ReadSettings(fresh, sys);
      FUZZ_CHECK(again.SavePath == s.SavePath, "SavePath \"%s\" reads back as \"%s\"",
                 shownPath.c_str(), capzelt::test::Utf8(again.SavePath).c_str());
      FUZZ_CHECK(again.PicFormat == s.PicFormat, "PicFormat %d reads back as %d", s.PicFormat,
                 again.PicFormat);
      FUZZ_CHECK(again.NameFormat == s.NameFormat, "NameFormat %d reads back as %d",
                 s.NameFormat, again.NameFormat);
      FUZZ_CHECK(again.CopyToClipboard == s.CopyToClipboard, "CopyToClipboard %d reads back as %d",
                 int(s.CopyToClipboard), int(again.CopyToClipboard));
      FUZZ_CHECK(again.NotifySaved == s.NotifySaved, "NotifySaved %d reads back as %d",
                 int(s.NotifySaved), int(again.NotifySaved));
      // Once the path has made the file Unicode, the shortcut's text goes through UTF-16 and
      // back: bytes that are no text in the code page (half a character) do not survive that,
      // and blanks that they hid at the end are then trimmed as the value is read.
      std::string hotKey = s.RectHotKey;
      if (!fresh.unicodeFiles.empty()) {
        std::wstring text = fresh.Decode(s.RectHotKey);
        text.erase(text.find_last_not_of(L" \t\r") + 1);
        fresh.Encode(text, hotKey);
      }
      FUZZ_CHECK(again.RectHotKey == hotKey, "RectHotKey \"%s\" reads back as \"%s\"",
                 hotKey.c_str(), again.RectHotKey.c_str());
    }
  }
  return 0;
}
