#include "settings/settings.h"

#include "platform/failure.h"

namespace capzelt {

const char* const kDefaultRectHotKey = "Ctrl+Alt+X";

namespace {

const wchar_t kFileName[] = L"Capzelt.ini";
const char kSave[] = "Save";
const char kHotKey[] = "HotKey";
const char kCapture[] = "Capture";
const char kNotify[] = "Notify";
const char kRegion[] = "Region";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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

std::wstring FolderOf(const std::wstring& path) {
  const size_t last = path.find_last_of(L"\\:");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

std::wstring SettingsFilePath(platform::System& sys) {
  return FolderOf(sys.ProgramPath()) + kFileName;
}

Settings ReadSettings(platform::Profile& profile, platform::System& sys, unsigned keys) {
  const std::wstring file = SettingsFilePath(sys);
  auto integer = [&](const char* section, const char* key, int32_t def) {
    return ParseIniInteger(profile.Read(file, section, key, ""), def);
  };
  Settings s;
  if (keys & kSaveKeys) {
    s.SavePath = profile.ReadPath(file, kSave, "SavePath");
    s.PicFormat = integer(kSave, "PicFormat", 0);
    s.NameFormat = integer(kSave, "NameFormat", 0);
    s.CopyToClipboard = integer(kSave, "CopyToClipboard", 0) != 0;
    s.NotifySaved = integer(kNotify, "Saved", 0) != 0;
    s.RectHotKey = profile.Read(file, kHotKey, "RectHotKey", kDefaultRectHotKey);
    s.LastRegionHotKey = profile.Read(file, kHotKey, "LastRegionHotKey", "");
  }
  if (keys & kCaptureKeys) {
    const int32_t monitors = integer(kCapture, "Monitors", 0);
    s.Monitors = monitors == 1 || monitors == 2 ? MonitorChoice(monitors) : MonitorChoice::Primary;
    s.Delay = DelayOf(integer(kCapture, "Delay", 0));
    s.Cursor = integer(kCapture, "Cursor", 0) != 0;
  }
  if (keys & kRegionKeys) {
    s.Magnifier = integer(kRegion, "Magnifier", 1) != 0;
    s.Edit = integer(kRegion, "Edit", 0) != 0;
    s.PickWindow = integer(kRegion, "PickWindow", 0) != 0;
  }
  if (keys & kStartKeys) s.KeyboardHook = integer(kHotKey, "KeyboardHook", 1) != 0;
  profile.Flush(file);

  if (keys & kSaveKeys) {
    // In UTF-16 a "\" is always a character of its own; half a double-byte character left at
    // the end of the file's value (by the length limit, or a stray byte) never reaches here:
    // the profile drops it while it decodes the value.
    if (s.SavePath.empty()) {
      s.SavePath = FolderOf(sys.ProgramPath());
    } else if (s.SavePath.back() != L'\\') {
      s.SavePath += L'\\';
    }
    if (s.PicFormat > 2) s.PicFormat = 0;
    if (s.NameFormat != 0) s.NameFormat = 1;
  }
  return s;
}

void WriteSettings(platform::Profile& profile, platform::System& sys, const WrittenSettings& w) {
  const std::wstring file = SettingsFilePath(sys);
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } values[] = {
      {kSave, "PicFormat", std::to_string(w.PicFormat)},
      {kSave, "NameFormat", std::to_string(w.NameFormat)},
      {kSave, "CopyToClipboard", w.CopyToClipboard ? "1" : "0"},
      {kHotKey, "RectHotKey", w.RectHotKey},
      {kCapture, "Monitors", std::to_string(w.Monitors)},
      {kNotify, "Saved", w.NotifySaved ? "1" : "0"},
      {kRegion, "Magnifier", w.Magnifier ? "1" : "0"},
      {kRegion, "Edit", w.Edit ? "1" : "0"},
      {kRegion, "PickWindow", w.PickWindow ? "1" : "0"},
      {kCapture, "Delay", std::to_string(w.Delay)},
      {kCapture, "Cursor", w.Cursor ? "1" : "0"},
      {kHotKey, "LastRegionHotKey", w.LastRegionHotKey},
  };
  auto refused = [&] {
    profile.Flush(file);
    throw Failure(Failure::kSettingsNotWritten, file);
  };
  if (!profile.WritePath(file, kSave, "SavePath", w.SavePath)) refused();
  for (const auto& v : values)
    if (!profile.Write(file, v.section, v.key, v.value)) refused();
  profile.Flush(file);
}

}  // namespace capzelt
