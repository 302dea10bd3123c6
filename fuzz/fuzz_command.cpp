// What another program may hand the running copy, and a start's command line, on arbitrary
// bytes. ReadRecord takes exactly the records RecordOf makes and nothing else: an accepted input
// is byte for byte the record of the command it gave. ParseCommandLine (the words split at
// spaces) gives a capture only with a delay in range, and the canonical words of that command
// parse to the same command.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "hotkeys/command.h"

using capzelt::Command;
using capzelt::CommandLine;

namespace {

std::vector<std::wstring> Words(const uint8_t* data, size_t size) {
  std::vector<std::wstring> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == ' ') {
      words.emplace_back();
    } else {
      words.back() += wchar_t(data[i]);  // a byte as a code point: Latin-1 is enough here
    }
  }
  return words;
}

std::vector<std::wstring> Canonical(const Command& c) {
  static const wchar_t* const kNames[] = {L"/full", L"/window", L"/region", L"/last"};
  std::vector<std::wstring> words = {kNames[int(c.capture) - 1]};
  if (c.delay != Command::kSettingsDelay) {
    words.push_back(L"/delay");
    words.push_back(std::to_wstring(c.delay));
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Command command;
  if (capzelt::ReadRecord(capzelt::kCommandTag, data, size, command)) {
    const capzelt::CommandRecord record = capzelt::RecordOf(command);
    FUZZ_CHECK(size == sizeof record && std::memcmp(data, &record, size) == 0,
               "a record of %zu bytes taken that is not the canonical one", size);
  }
  const CommandLine line = capzelt::ParseCommandLine(Words(data, size));
  if (line.kind == CommandLine::Kind::Capture) {
    const Command& c = line.command;
    FUZZ_CHECK(c.delay == Command::kSettingsDelay || capzelt::IsDelay(c.delay),
               "delay %d taken", c.delay);
    const CommandLine again = capzelt::ParseCommandLine(Canonical(c));
    FUZZ_CHECK(again.kind == CommandLine::Kind::Capture && again.command == c,
               "the canonical words of the command parse otherwise");
  }
  return 0;
}
