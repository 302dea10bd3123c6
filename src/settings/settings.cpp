/*
 * Turns the text of an INI file beside the executable into settings, and writes settings back to
 * it. Each read or write works out the file's path anew from the module's path and ends by
 * flushing the profile for that file, so no value is held between calls. Numbers go through one
 * parser that falls back to a default, and the readers then map some results to others. Path code
 * walks characters from the front, because in a double-byte code page a second byte can equal a
 * backslash.
 */
#include "settings/settings.h"

#include "platform/failure.h"

namespace capzelt {

const char* const kDefaultRectHotKey = "Ctrl+Alt+X";

namespace {

const char kFileName[] = "Capzelt.ini";
const char kSave[] = "Save";
const char kHotKey[] = "HotKey";
const char kCapture[] = "Capture";
const char kNotify[] = "Notify";
const char kRegion[] = "Region";

// One integer of the settings file, read by the file's integer rules.
int32_t ReadInteger(platform::Profile& profile, platform::System& sys, const char* section,
                    const char* key, int32_t def) {
  const std::string file = SettingsFilePath(sys);
  // The empty fallback text makes a missing key parse like an empty value, so both end up as
  // `def`.
  const int32_t value = ParseIniInteger(profile.Read(file, section, key, ""), def);
  profile.Flush(file);
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Calls f(i) for the index i of each byte that starts a character of its own.
template <class F>
void ForEachCharStart(const std::string& s, platform::System& sys, F f) {
  // Takes a lead byte and the byte after it in one step, so f never gets the index of a second
  // byte: for A, a lead byte, a backslash and B it gets 0, 1 and 3.
  for (size_t i = 0; i < s.size(); ++i) {
    f(i);
    if (sys.IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  }
}

// The index of the byte that starts the last character of a non-empty s.
size_t LastCharStart(const std::string& s, platform::System& sys) {
  size_t last = 0;
  ForEachCharStart(s, sys, [&](size_t i) { last = i; });
  return last;
}

}  // namespace

int32_t ParseIniInteger(const std::string& text, int32_t def) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before any prefix, so "-$10" is -16.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Catches empty text, a lone sign and a bare prefix such as "0x", which the digit loops would
  // otherwise turn into 0.
  if (i == text.size()) return def;

  uint64_t value = 0;
  if (hex) {
    int significant = 0;
    for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return def;
      // Leading zeros do not use up the 8 digits: "$0000000001" is 1, while "$100000000" has 9
      // digits and gives `def`.
      if (significant > 0 || d != 0) ++significant;
      if (significant > 8) return def;
      value = value * 16 + uint64_t(d);
    }
    const uint32_t pattern = static_cast<uint32_t>(value);
    // Negates in unsigned arithmetic, which wraps: "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    return static_cast<int32_t>(negative ? 0u - pattern : pattern);
  }
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return def;
    value = value * 10 + uint64_t(text[i] - '0');
    // Stops long before 64 bits could overflow. 2147483648 itself must pass here, because it is
    // valid with a minus sign.
    if (value > 2147483648ull) return def;
  }
  if (!negative && value > 2147483647ull) return def;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

std::string FolderOf(const std::string& modulePath, platform::System& sys) {
  // Stays 0 without a separator, which gives an empty folder. The separator itself is kept, so a
  // file name can be appended directly.
  size_t cut = 0;
  ForEachCharStart(modulePath, sys, [&](size_t i) {
    if (modulePath[i] == '\\' || modulePath[i] == ':') cut = i + 1;
  });
  return modulePath.substr(0, cut);
}

bool EndsWithSeparator(const std::string& path, platform::System& sys) {
  // The empty test must come first, as back() needs a byte.
  return !path.empty() && path.back() == '\\' && LastCharStart(path, sys) + 1 == path.size();
}

std::string SettingsFilePath(platform::System& sys) {
  return FolderOf(sys.ModuleFileName(), sys) + kFileName;
}

Settings ReadSettings(platform::Profile& profile, platform::System& sys) {
  const std::string file = SettingsFilePath(sys);
  Settings s;
  s.SavePath = profile.Read(file, kSave, "SavePath", "");
  s.PicFormat = ParseIniInteger(profile.Read(file, kSave, "PicFormat", ""), 0);
  s.NameFormat = ParseIniInteger(profile.Read(file, kSave, "NameFormat", ""), 0);
  s.CopyToClipboard = ParseIniInteger(profile.Read(file, kSave, "CopyToClipboard", ""), 0) != 0;
  s.NotifySaved = ParseIniInteger(profile.Read(file, kNotify, "Saved", ""), 0) != 0;
  s.RectHotKey = profile.Read(file, kHotKey, "RectHotKey", kDefaultRectHotKey);
  profile.Flush(file);

  if (s.SavePath.empty()) {
    s.SavePath = FolderOf(sys.ModuleFileName(), sys);
  } else if (!EndsWithSeparator(s.SavePath, sys)) {
    // A value that ends in half a double-byte character (cut at the length limit, or a stray
    // byte) would swallow the appended separator as its second byte: drop the half character.
    if (sys.IsLeadByte(static_cast<unsigned char>(s.SavePath.back())) &&
        LastCharStart(s.SavePath, sys) + 1 == s.SavePath.size())
      s.SavePath.pop_back();
    s.SavePath += '\\';
  }
  // Only the upper side is corrected: 3 becomes 0, while -1 stays -1.
  if (s.PicFormat > 2) s.PicFormat = 0;
  if (s.NameFormat != 0) s.NameFormat = 1;
  return s;
}

bool ReadKeyboardHook(platform::Profile& profile, platform::System& sys) {
  return ReadInteger(profile, sys, kHotKey, "KeyboardHook", 1) != 0;
}

MonitorChoice ReadMonitorChoice(platform::Profile& profile, platform::System& sys) {
  const int32_t value = ReadInteger(profile, sys, kCapture, "Monitors", 0);
  // The value is tested before the cast, so the result is always a named enumerator.
  return value == 1 || value == 2 ? MonitorChoice(value) : MonitorChoice::Primary;
}

bool ReadMagnifier(platform::Profile& profile, platform::System& sys) {
  return ReadInteger(profile, sys, kRegion, "Magnifier", 1) != 0;
}

void WriteSettings(platform::Profile& profile, platform::System& sys, const WrittenSettings& w) {
  const std::string file = SettingsFilePath(sys);
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } values[] = {
      {kSave, "SavePath", w.SavePath},
      {kSave, "PicFormat", std::to_string(w.PicFormat)},
      {kSave, "NameFormat", std::to_string(w.NameFormat)},
      {kSave, "CopyToClipboard", w.CopyToClipboard ? "1" : "0"},
      {kHotKey, "RectHotKey", w.RectHotKey},
      {kCapture, "Monitors", std::to_string(w.Monitors)},
      {kNotify, "Saved", w.NotifySaved ? "1" : "0"},
      {kRegion, "Magnifier", w.Magnifier ? "1" : "0"},
  };
  for (const auto& v : values) {
    if (!profile.Write(file, v.section, v.key, v.value)) {
      // Keys before the refused one are not rolled back.
      profile.Flush(file);
      throw Failure(Failure::kSettingsNotWritten, file);
    }
  }
  profile.Flush(file);
}

}  // namespace capzelt
