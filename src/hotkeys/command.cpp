#include "hotkeys/command.h"

#include <cstring>

namespace capzelt {

namespace {

std::wstring Lower(const std::wstring& text) {
  std::wstring lower = text;
  for (wchar_t& c : lower)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  return lower;
}

bool ParseSeconds(const std::wstring& text, int& seconds) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + (c - L'0');
  }
  if (!IsDelay(value)) return false;
  seconds = value;
  return true;
}

bool KnownCapture(uint32_t capture) {
  return capture >= uint32_t(Command::Capture::FullScreen) &&
         capture <= uint32_t(Command::Capture::LastRegion);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
  static const struct {
    const wchar_t* name;
    Command::Capture capture;
  } kNames[] = {{L"/full", Command::Capture::FullScreen},
                {L"/window", Command::Capture::ActiveWindow},
                {L"/region", Command::Capture::Region},
                {L"/last", Command::Capture::LastRegion}};
  const CommandLine unknown{CommandLine::Kind::Unknown, {}};
  if (arguments.empty()) return {};
  CommandLine line;
  bool delayed = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring word = Lower(arguments[i]);
    if (word == L"/delay") {
      if (delayed || i + 1 == arguments.size() || !ParseSeconds(arguments[++i], line.command.delay))
        return unknown;
      delayed = true;
      continue;
    }
    bool named = false;
    for (const auto& n : kNames) {
      if (word != n.name) continue;
      if (line.kind == CommandLine::Kind::Capture) return unknown;  // a second capture
      line.kind = CommandLine::Kind::Capture;
      line.command.capture = n.capture;
      named = true;
    }
    if (!named) return unknown;
  }
  return line.kind == CommandLine::Kind::Capture ? line : unknown;
}

int CommandDelay(const Command& command, int settingsDelay) {
  if (command.delay != Command::kSettingsDelay) return command.delay;
  return command.capture == Command::Capture::Region ? settingsDelay : 0;
}

CommandRecord RecordOf(const Command& command) {
  CommandRecord record;
  record.capture = uint32_t(command.capture);
  record.delay = command.delay;
  return record;
}

bool ReadRecord(uintptr_t tag, const void* bytes, size_t size, Command& command) {
  CommandRecord record;
  if (tag != kCommandTag || !bytes || size != sizeof record) return false;
  std::memcpy(&record, bytes, sizeof record);
  if (record.size != sizeof record || record.version != CommandRecord{}.version ||
      !KnownCapture(record.capture) ||
      (record.delay != Command::kSettingsDelay && !IsDelay(record.delay)))
    return false;
  command = {Command::Capture(record.capture), record.delay};
  return true;
}

}  // namespace capzelt
