#pragma once
// The user's settings, kept in "Capzelt.ini" beside the executable. Nothing is cached: each
// moment that needs some of them reads those keys from the file again.
#include <cstdint>
#include <string>

#include "hotkeys/command.h"
#include "platform/profile.h"
#include "platform/system.h"

namespace capzelt {

// "[Capture] Monitors": what PrintScreen and the region capture cover. 1 and 2 choose the
// monitor under the pointer and every monitor; anything else (missing, unreadable, other
// numbers) is the primary monitor.
enum class MonitorChoice { Primary = 0, UnderPointer = 1, All = 2 };

// Every key the program reads. Flags below are on for any number but 0; an unreadable or
// missing value gives the default shown.
struct Settings {
  // Read after a capture has chosen its picture (kSaveKeys).
  std::wstring SavePath;   // never empty, always ends in "\"
  int32_t PicFormat = 0;   // 0 JPEG, 1 BMP, 2 PNG; at most 2, may be negative
  int32_t NameFormat = 0;  // 0 date and time, 1 sequence number
  std::string RectHotKey;  // text form of the region shortcut
  std::string LastRegionHotKey;  // "[HotKey] LastRegionHotKey": repeats the last region; none
  bool CopyToClipboard = false;  // every picture also goes to the clipboard
  bool NotifySaved = false;      // "[Notify] Saved": a balloon names each file saved
  // Read when a capture starts (kCaptureKeys).
  MonitorChoice Monitors = MonitorChoice::Primary;
  int Delay = 0;         // "[Capture] Delay": seconds before the region overlay opens (DelayOf)
  bool Cursor = false;   // "[Capture] Cursor": the pointer drawn into the pictures
  // Read when the region overlay opens (kRegionKeys).
  bool Magnifier = true;    // "[Region] Magnifier": a magnifier at the pointer
  bool Edit = false;        // "[Region] Edit"
  bool PickWindow = false;  // "[Region] PickWindow"
  // Read once at start (kStartKeys); never written. Whether PrintScreen and Alt+PrintScreen
  // may be taken through a keyboard hook when another program holds them.
  bool KeyboardHook = true;  // "[HotKey] KeyboardHook"
};

// Which keys a read takes; the others keep their defaults.
enum SettingsKeys : unsigned {
  kSaveKeys = 1,
  kCaptureKeys = 2,
  kRegionKeys = 4,
  kStartKeys = 8,
  kAllKeys = 15,
};

extern const char* const kDefaultRectHotKey;  // "Ctrl+Alt+X"

// The stored "[Capture] Delay": anything but a delay is none.
inline int DelayOf(int32_t stored) { return IsDelay(stored) ? stored : 0; }

// Parses an integer the way the settings file stores it: leading spaces, an optional sign,
// decimal digits in the signed 32-bit range or a hexadecimal number ("$", "x", "0x") of at most
// 8 digits taken as a signed 32-bit pattern; nothing may follow. Anything else gives `def`.
int32_t ParseIniInteger(const std::string& text, int32_t def);

// The folder of `path`: cut after its last "\" or ":" (in UTF-16 each is a character of its own).
std::wstring FolderOf(const std::wstring& path);

std::wstring SettingsFilePath(platform::System& sys);

Settings ReadSettings(platform::Profile& profile, platform::System& sys, unsigned keys = kAllKeys);

// What the settings window's OK writes: each value as the window holds it, unchecked (an
// index is -1 for a list with nothing selected).
struct WrittenSettings {
  std::wstring SavePath;
  int32_t PicFormat = 0;
  int32_t NameFormat = 0;
  bool CopyToClipboard = false;
  std::string RectHotKey;
  int32_t Monitors = 0;  // "[Capture] Monitors", see MonitorChoice
  bool NotifySaved = false;
  bool Magnifier = true;  // "[Region] Magnifier"
  bool Edit = false;      // "[Region] Edit"
  bool PickWindow = false;  // "[Region] PickWindow"
  int32_t Delay = 0;        // "[Capture] Delay"
  bool Cursor = false;      // "[Capture] Cursor"
  std::string LastRegionHotKey = {};  // "[HotKey] LastRegionHotKey"
};

// Writes the values unchanged, in the order of WrittenSettings; throws a Failure
// (kSettingsNotWritten, the file) at the first key the system refuses.
void WriteSettings(platform::Profile& profile, platform::System& sys, const WrittenSettings& values);

}  // namespace capzelt
