#pragma once
#include <string>

#include "platform/system.h"

namespace capzelt::test {

// Module path, code page and clock chosen by the test. With `doubleByte` the lead bytes are
// those of GBK (0x81-0xFE).
class FakeSystem : public platform::System {
 public:
  std::string modulePath = "C:\\Apps\\Capzelt\\Capzelt.exe";
  bool doubleByte = false;
  platform::LocalTime now{2024, 3, 7, 9, 5, 2};

  std::string ModuleFileName() override { return modulePath; }
  bool IsLeadByte(unsigned char b) override { return doubleByte && b >= 0x81 && b <= 0xFE; }
  platform::LocalTime Now() override { return now; }
  void TrimWorkingSet() override { ++trims; }
  int trims = 0;
};

}  // namespace capzelt::test
