#pragma once
// Process-wide facts the portable logic asks the system for.
#include <string>

namespace capzelt::platform {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class System {
 public:
  virtual ~System() = default;
  // The full path of the running executable (UTF-16, so any folder name works).
  virtual std::wstring ProgramPath() = 0;
  virtual bool IsFile(const std::wstring& path) = 0;      // a file (not a folder) is there
  virtual LocalTime Now() = 0;                            // local wall-clock time
  virtual void TrimWorkingSet() = 0;                      // hand resident pages back
};

}  // namespace capzelt::platform
