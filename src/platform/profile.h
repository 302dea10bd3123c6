#pragma once
// A Windows private-profile (INI) file, addressed by its full path at every call. Values are
// text in the system's code page, except a path value, which is UTF-16 and so holds any
// character (see ReadPath).
#include <string>

namespace capzelt::platform {

class Profile {
 public:
  virtual ~Profile() = default;
  // The value of `key` (at most 2047 characters), or `def` when the file, section or key is
  // missing.
  virtual std::string Read(const std::wstring& file, const std::string& section,
                           const std::string& key, const std::string& def) = 0;
  // Creates what is missing and replaces an existing value; false when the system refuses.
  virtual bool Write(const std::wstring& file, const std::string& section,
                     const std::string& key, const std::string& value) = 0;
  // The same for a path: on a file in the code page the value's bytes read as a path in that
  // code page; a value the code page cannot hold first turns the whole file into UTF-16 (with
  // a byte-order mark, every other line kept), the form in which it can hold any character.
  virtual std::wstring ReadPath(const std::wstring& file, const std::string& section,
                                const std::string& key) = 0;
  virtual bool WritePath(const std::wstring& file, const std::string& section,
                         const std::string& key, const std::wstring& value) = 0;
  // Asks the system to drop its cached copy of the file.
  virtual void Flush(const std::wstring& file) = 0;
};

}  // namespace capzelt::platform
