#pragma once
// Captures asked for from outside: the command line of a start ("/full", "/window", "/region",
// "/last", each optionally with "/delay N") and the fixed record one copy of the program hands
// the running copy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>


namespace capzelt {

// A delay in seconds as the settings and the command line allow it: 0 to kMaxDelay.
inline constexpr int kMaxDelay = 30;
inline bool IsDelay(int64_t seconds) { return seconds >= 0 && seconds <= kMaxDelay; }

struct Command {
  enum class Capture : uint32_t { FullScreen = 1, ActiveWindow, Region, LastRegion };
  static constexpr int kSettingsDelay = -1;  // "/region" waits as "[Capture] Delay" says
  Capture capture = Capture::FullScreen;
  int delay = kSettingsDelay;  // seconds, 0 to kMaxDelay, or kSettingsDelay
  bool operator==(const Command& o) const { return capture == o.capture && delay == o.delay; }
};

struct CommandLine {
  enum class Kind { None, Capture, Unknown };  // no arguments, a command, anything else
  Kind kind = Kind::None;
  Command command;
};

// The arguments after the program's name. The names are the same in any case; "/delay" takes
// a whole number from 0 to 30 in decimal digits and may stand before or after the capture. A
// second capture, a "/delay" without its number or with another one, a "/delay" without a
// capture or any other word make the line unknown.
CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

// How long a capture from outside waits, in seconds: its own delay, else none, but a region
// follows the settings' delay (as read: a delay).
int CommandDelay(const Command& command, int settingsDelay);

// The record as it travels (WM_COPYDATA): its size, a version, the capture and the delay, each
// 32 bits in the machine's order; nothing else, no path and no setting.
struct CommandRecord {
  uint32_t size = sizeof(CommandRecord);
  uint32_t version = 1;
  uint32_t capture = 0;
  int32_t delay = Command::kSettingsDelay;
};
static_assert(sizeof(CommandRecord) == 16, "a fixed record");
inline constexpr uintptr_t kCommandTag = 0x4B52564E;  // the message's dwData: "KRVN"

CommandRecord RecordOf(const Command& command);
// The command in `bytes` when they are exactly such a record of this version with a known
// capture and delay; false for anything else.
bool ReadRecord(uintptr_t tag, const void* bytes, size_t size, Command& command);

}  // namespace capzelt
