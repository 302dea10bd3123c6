#pragma once
// The real Windows system, but with the program placed in a folder of the test's choosing.
#include <string>

#include "platform/win32/platform_win32.h"

namespace capzelt::test {

struct PlacedSystem : platform::Win32System {
  std::wstring program;
  std::wstring ProgramPath() override { return program; }
};

}  // namespace capzelt::test
