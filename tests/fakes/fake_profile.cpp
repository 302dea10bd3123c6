/*
 * Looks up and edits INI text held in strings. Each read or write splits the whole file into
 * lines, and Find locates the section and key for both Stored and Store. Both readers go through
 * Stored and both writers through Store, so the counting of reads, the refusal of writes and the
 * search rules are the same for plain values and paths. Stored and Store handle text in the file's
 * own form; Encode and Decode convert between that form and the caller's, depending on whether the
 * name is in unicodeFiles.
 */
#include "fakes/fake_profile.h"

#include <cctype>

#include "fakes/fake_text.h"

namespace capzelt::test {

namespace {

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The casts matter: std::tolower is undefined for negative values, which bytes above 0x7F can be
// in a signed char.
bool Same(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A final newline adds no empty last line, so rewriting a file does not make it grow:
// "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Index of the line "[section]" or -1; `keyLine` gets the line of `key` inside it or -1, and
// `end` the index after the section's last line.
int Find(const std::vector<std::string>& lines, const std::string& section, const std::string& key,
         int& keyLine, int& end) {
  int sec = -1;
  keyLine = -1;
  // Stays at the line count when the section is the last one or is missing.
  end = int(lines.size());
  for (int i = 0; i < int(lines.size()); ++i) {
    const std::string t = Trim(lines[i]);
    if (!t.empty() && t[0] == '[') {
      // The next header of any name closes the section, so a second section of the same name is
      // never searched.
      if (sec >= 0) {
        end = i;
        break;
      }
      const size_t close = t.find(']');
      if (close != std::string::npos && Same(Trim(t.substr(1, close - 1)), section)) sec = i;
    } else if (sec >= 0 && keyLine < 0) {
      const size_t eq = t.find('=');
      if (eq != std::string::npos && Same(Trim(t.substr(0, eq)), key)) keyLine = i;
    }
  }
  return sec;
}

}  // namespace

std::optional<std::string> FakeProfile::Stored(const std::wstring& file,
                                               const std::string& section,
                                               const std::string& key) {
  // Counted before the lookup, so reads of missing files and keys count too.
  ++reads[section + "/" + key];
  auto it = files.find(Utf8(file));
  if (it == files.end()) return std::nullopt;
  const std::vector<std::string> lines = Lines(it->second);
  int keyLine, end;
  if (Find(lines, section, key, keyLine, end) < 0 || keyLine < 0) return std::nullopt;
  const std::string& line = lines[keyLine];
  // Cut at the first "=", so "k = a=b" yields "a=b".
  const std::string value = Trim(line.substr(line.find('=') + 1));
  // The system cuts values at 2047 characters of the file's own kind: bytes in a file of the
  // code page, UTF-16 characters in a Unicode one (held as UTF-8 here).
  return unicodeFiles.count(Utf8(file)) ? Utf8(Wide(value).substr(0, 2047)) : value.substr(0, 2047);
}

std::string FakeProfile::Read(const std::wstring& file, const std::string& section,
                              const std::string& key, const std::string& def) {
  const std::optional<std::string> value = Stored(file, section, key);
  // The default stands in only for a missing key; a key with an empty value gives an empty string.
  if (!value) return def;
  if (!unicodeFiles.count(Utf8(file))) return *value;
  // A Unicode file's text comes back in the code page, as the A side of the system gives it.
  std::string bytes;
  Encode(Wide(*value), bytes);
  return bytes;
}

bool FakeProfile::Write(const std::wstring& file, const std::string& section,
                        const std::string& key, const std::string& value) {
  return Store(file, section, key, unicodeFiles.count(Utf8(file)) ? Utf8(Decode(value)) : value);
}

bool FakeProfile::Store(const std::wstring& wideFile, const std::string& section,
                        const std::string& key, const std::string& value) {
  // Refused writes take a number too. With refuseFromWrite at 2, writes 0 and 1 succeed and the
  // rest fail.
  const int n = writes++;
  if (refuseWrites || (refuseFromWrite >= 0 && n >= refuseFromWrite)) return false;
  const std::string file = Utf8(wideFile);
  std::vector<std::string> lines = Lines(files[file]);
  int keyLine, end;
  const int sec = Find(lines, section, key, keyLine, end);
  const std::string entry = key + "=" + value;
  if (sec < 0) {
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  } else if (keyLine >= 0) {
    lines[keyLine] = entry;
  } else {
    while (end > sec + 1 && Trim(lines[end - 1]).empty()) --end;
    // The new key goes before the blank lines that end the section: for "[A]", "x=1", "", "[B]",
    // end drops from 3 to 2.
    lines.insert(lines.begin() + end, entry);
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  files[file] = text;
  return true;
}

bool FakeProfile::Encode(const std::wstring& text, std::string& bytes) const {
  bytes.clear();
  bool fits = true;
  for (const wchar_t c : text) {
    const unsigned lead = unsigned(c) >> 8, trail = unsigned(c) & 0xFF;
    // With doubleByte, 0x81-0xFE cannot stand alone, since Decode would take such a byte as the
    // first half of a pair.
    if (unsigned(c) < 0x100 && !(doubleByte && c >= 0x81 && c <= 0xFE)) {
      bytes += char(c);
    } else if (doubleByte && lead >= 0x81 && lead <= 0xFE && trail != 0) {
      bytes += char(lead);
      bytes += char(trail);
    } else {
      bytes += '?';
      fits = false;
    }
  }
  return fits;
}

std::wstring FakeProfile::Decode(const std::string& bytes) const {
  std::wstring text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (doubleByte && b >= 0x81 && b <= 0xFE) {
      if (i + 1 == bytes.size()) break;  // half a character
      // Bytes 0xB0 0xA1 become the character 0xB0A1, which Encode splits back into the same two
      // bytes.
      text += wchar_t(b * 256 + static_cast<unsigned char>(bytes[++i]));
    } else {
      text += wchar_t(b);
    }
  }
  return text;
}

std::wstring FakeProfile::ReadPath(const std::wstring& file, const std::string& section,
                                   const std::string& key) {
  const std::string value = Stored(file, section, key).value_or("");
  return unicodeFiles.count(Utf8(file)) ? Wide(value) : Decode(value);
}

bool FakeProfile::WritePath(const std::wstring& file, const std::string& section,
                            const std::string& key, const std::wstring& value) {
  const std::string name = Utf8(file);
  std::string bytes;
  // A file that is already Unicode skips Encode and leaves bytes empty; the Store call below then
  // uses the UTF-8 form.
  if (unicodeFiles.count(name) == 0 && !Encode(value, bytes)) {
    // Every line kept, each character now in the Unicode form.
    std::string converted;
    // Decoded while the content is still in the code page; once the name is in unicodeFiles, the
    // content is read as UTF-8.
    if (files.count(name)) converted = Utf8(Decode(files[name]));
    files[name] = converted;
    unicodeFiles.insert(name);
  }
  return Store(file, section, key, unicodeFiles.count(name) ? Utf8(value) : bytes);
}

}  // namespace capzelt::test
