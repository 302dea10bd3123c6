#pragma once
// An in-memory private-profile store: each file is INI text that Read parses and Write edits the
// way the Windows functions do (names without regard to case, new keys at the end of their
// section, new sections at the end of the file).
#include <map>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace capzelt::test {

class FakeProfile : public platform::Profile {
 public:
  std::map<std::string, std::string> files;  // full path -> content
  bool refuseWrites = false;
  int refuseFromWrite = -1;                  // refuse the n-th write (0-based) and all after it
  int writes = 0;
  std::map<std::string, int> reads;  // "Section/Key" -> times read
  int flushes = 0;

  std::string Read(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& def) override;
  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) override;
  void Flush(const std::string&) override { ++flushes; }
};

}  // namespace capzelt::test
