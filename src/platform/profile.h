#pragma once
// A Windows private-profile (INI) file, addressed by its full path at every call.
#include <string>

namespace capzelt::platform {

class Profile {
 public:
  virtual ~Profile() = default;
  // The value of `key` (at most 2047 bytes), or `def` when the file, section or key is missing.
  virtual std::string Read(const std::string& file, const std::string& section,
                           const std::string& key, const std::string& def) = 0;
  // Creates what is missing and replaces an existing value; false when the system refuses.
  virtual bool Write(const std::string& file, const std::string& section,
                     const std::string& key, const std::string& value) = 0;
  // Asks the system to drop its cached copy of the file.
  virtual void Flush(const std::string& file) = 0;
};

}  // namespace capzelt::platform
