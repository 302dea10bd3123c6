// Program entry.
#include <windows.h>

#include "platform/win32/platform_win32.h"
#include "settings/settings.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  capzelt::platform::Win32Profile profile;
  capzelt::platform::Win32System system;
  capzelt::ReadSettings(profile, system);
  return 0;
}
