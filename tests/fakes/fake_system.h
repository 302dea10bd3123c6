#pragma once
#include <set>
#include <string>

#include "platform/system.h"

namespace capzelt::test {

// Module path, code page, clock and existing files chosen by the test. With `doubleByte` the
// lead bytes are those of GBK (0x81-0xFE).
class FakeSystem : public platform::System {
 public:
  std::string modulePath = "C:\\Apps\\Capzelt\\Capzelt.exe";
  bool doubleByte = false;
  platform::LocalTime now{2024, 3, 7, 9, 5, 2};
  std::wstring programPath = L"C:\\Apps\\Capzelt\\Capzelt.exe";
  std::set<std::wstring> files;  // the files that exist (IsFile)

  std::string ModuleFileName() override { return modulePath; }
  std::wstring ProgramPath() override { return programPath; }
  bool IsFile(const std::wstring& path) override { return files.count(path) != 0; }
  bool IsLeadByte(unsigned char b) override { return doubleByte && b >= 0x81 && b <= 0xFE; }
  platform::LocalTime Now() override { return now; }
  void TrimWorkingSet() override { ++trims; }
  int trims = 0;
};

}  // namespace capzelt::test
