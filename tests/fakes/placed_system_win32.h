#pragma once
// The real Windows system, but with the program placed in a folder of the test's choosing.
#include <string>

#include "platform/win32/platform_win32.h"

namespace capzelt::test {

struct PlacedSystem : platform::Win32System {
  std::string module;
  std::string ModuleFileName() override { return module; }
};

}  // namespace capzelt::test
