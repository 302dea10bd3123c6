#pragma once
// An in-memory private-profile store: each file is INI text that Read parses and Write edits the
// way the Windows functions do (names without regard to case, new keys at the end of their
// section, new sections at the end of the file). Its code page: a byte is the character of
// that number, and with `doubleByte` a GBK lead byte (0x81-0xFE) and the byte after it are one
// character (lead * 256 + trail); a lead byte at the end of a value is half a character, which
// a path read drops. A path value outside that code page turns the file into Unicode: its
// name joins `unicodeFiles`, and from then on its content is UTF-8; its other values are turned
// from and into the code page as they are written and read, as the system's A side does.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace capzelt::test {

class FakeProfile : public platform::Profile {
 public:
  std::map<std::string, std::string> files;  // full path (UTF-8) -> content
  std::set<std::string> unicodeFiles;
  bool doubleByte = false;
  bool refuseWrites = false;
  int refuseFromWrite = -1;                  // refuse the n-th write (0-based) and all after it
  int writes = 0;
  std::map<std::string, int> reads;  // "Section/Key" -> times read
  int flushes = 0;

  std::string Read(const std::wstring& file, const std::string& section, const std::string& key,
                   const std::string& def) override;
  bool Write(const std::wstring& file, const std::string& section, const std::string& key,
             const std::string& value) override;
  std::wstring ReadPath(const std::wstring& file, const std::string& section,
                        const std::string& key) override;
  bool WritePath(const std::wstring& file, const std::string& section, const std::string& key,
                 const std::wstring& value) override;
  void Flush(const std::wstring&) override { ++flushes; }

  // The fake code page's bytes for `text`; false when it cannot hold every character (each
  // such character is then a "?").
  bool Encode(const std::wstring& text, std::string& bytes) const;
  std::wstring Decode(const std::string& bytes) const;

 private:
  // The value as the file holds it, cut as the system cuts it; none when it is missing.
  std::optional<std::string> Stored(const std::wstring& file, const std::string& section,
                                    const std::string& key);
  bool Store(const std::wstring& file, const std::string& section, const std::string& key,
             const std::string& value);
};

}  // namespace capzelt::test
