#pragma once
// The four user settings, kept in "Capzelt.ini" beside the executable. Nothing is cached: every
// use reads or writes the file again.
#include <cstdint>
#include <string>

#include "platform/profile.h"
#include "platform/system.h"

namespace capzelt {

struct Settings {
  std::string SavePath;    // never empty, always ends in a separator
  int32_t PicFormat = 0;   // 0 JPEG, 1 BMP, 2 PNG; at most 2, may be negative
  int32_t NameFormat = 0;  // 0 date and time, 1 sequence number
  std::string RectHotKey;  // text form of the region shortcut
  bool CopyToClipboard = false;  // every picture also goes to the clipboard
  bool NotifySaved = false;      // "[Notify] Saved": a balloon names each file saved
};

extern const char* const kDefaultRectHotKey;  // "Ctrl+Alt+X"

// Parses an integer the way the settings file stores it: leading spaces, an optional sign,
// decimal digits in the signed 32-bit range or a hexadecimal number ("$", "x", "0x") of at most
// 8 digits taken as a signed 32-bit pattern; nothing may follow. Anything else gives `def`.
int32_t ParseIniInteger(const std::string& text, int32_t def);

// The folder of `modulePath` (cut after its last separator, "\" or ":").
std::string FolderOf(const std::string& modulePath, platform::System& sys);
// True when `path` ends in a "\" that is a character of its own (not a trail byte).
bool EndsWithSeparator(const std::string& path, platform::System& sys);

std::string SettingsFilePath(platform::System& sys);

Settings ReadSettings(platform::Profile& profile, platform::System& sys);

// What the settings window's OK writes: each value as the window holds it, unchecked (an
// index is -1 for a list with nothing selected).
struct WrittenSettings {
  std::string SavePath;
  int32_t PicFormat = 0;
  int32_t NameFormat = 0;
  bool CopyToClipboard = false;
  std::string RectHotKey;
  int32_t Monitors = 0;  // "[Capture] Monitors", see MonitorChoice
  bool NotifySaved = false;
  bool Magnifier = true;  // "[Region] Magnifier"
};

// Writes the values unchanged, in the order of WrittenSettings; throws a Failure
// (kSettingsNotWritten, the file) at the first key the system refuses.
void WriteSettings(platform::Profile& profile, platform::System& sys, const WrittenSettings& values);

// "[HotKey] KeyboardHook": whether PrintScreen and Alt+PrintScreen may be taken through a
// keyboard hook when another program holds them. Absent or anything but 0: yes. Read once at
// start; the program never writes it.
bool ReadKeyboardHook(platform::Profile& profile, platform::System& sys);

// "[Capture] Monitors": what PrintScreen and the region capture cover. 1 and 2 choose the
// monitor under the pointer and every monitor; anything else (missing, unreadable, other
// numbers) is the primary monitor. Read when a capture starts.
enum class MonitorChoice { Primary = 0, UnderPointer = 1, All = 2 };
MonitorChoice ReadMonitorChoice(platform::Profile& profile, platform::System& sys);

// "[Region] Magnifier": whether the region overlay shows a magnifier at the pointer. Absent,
// unreadable or anything but 0: yes. Read when the overlay opens.
bool ReadMagnifier(platform::Profile& profile, platform::System& sys);

}  // namespace capzelt
