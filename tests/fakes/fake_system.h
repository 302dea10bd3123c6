#pragma once
#include <set>
#include <string>

#include "platform/system.h"

namespace capzelt::test {

// Program path, clock and existing files chosen by the test.
class FakeSystem : public platform::System {
 public:
  platform::LocalTime now{2024, 3, 7, 9, 5, 2};
  std::wstring programPath = L"C:\\Apps\\Capzelt\\Capzelt.exe";
  std::set<std::wstring> files;  // the files that exist (IsFile)

  std::wstring ProgramPath() override { return programPath; }
  bool IsFile(const std::wstring& path) override { return files.count(path) != 0; }
  platform::LocalTime Now() override { return now; }
  void TrimWorkingSet() override { ++trims; }
  int trims = 0;
};

}  // namespace capzelt::test
