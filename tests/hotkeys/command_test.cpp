#include "hotkeys/command.h"

#include <gtest/gtest.h>

#include <cstring>

namespace capzelt {
namespace {

using C = Command::Capture;
constexpr int kSettings = Command::kSettingsDelay;

TEST(CommandLine, EveryCaptureWithAndWithoutADelay) {
  const struct {
    std::vector<std::wstring> args;
    C capture;
    int delay;
  } cases[] = {
      {{L"/full"}, C::FullScreen, kSettings},
      {{L"/window"}, C::ActiveWindow, kSettings},
      {{L"/region"}, C::Region, kSettings},
      {{L"/last"}, C::LastRegion, kSettings},
      {{L"/FULL"}, C::FullScreen, kSettings},
      {{L"/Region", L"/DeLaY", L"5"}, C::Region, 5},
      {{L"/delay", L"0", L"/window"}, C::ActiveWindow, 0},
      {{L"/last", L"/delay", L"30"}, C::LastRegion, 30},
      {{L"/full", L"/delay", L"07"}, C::FullScreen, 7},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.kind, CommandLine::Kind::Capture) << c.args[0];
    EXPECT_TRUE(line.command == (Command{c.capture, c.delay})) << c.args[0];
  }
  EXPECT_EQ(ParseCommandLine({}).kind, CommandLine::Kind::None);
}

TEST(CommandLine, AnythingElseIsUnknown) {
  const std::vector<std::wstring> cases[] = {
      {L"/delay", L"5"},                       // no capture
      {L"/region", L"/delay"},                 // no number
      {L"/region", L"/delay", L"31"},          // out of range
      {L"/region", L"/delay", L"-1"},
      {L"/region", L"/delay", L"+5"},
      {L"/region", L"/delay", L"5s"},
      {L"/region", L"/delay", L""},
      {L"/region", L"/delay", L"100"},
      {L"/region", L"/delay", L"3", L"/delay", L"3"},
      {L"/region", L"/full"},                  // two captures
      {L"/region", L"/region"},
      {L"full"},
      {L"-full"},
      {L"/fullscreen"},
      {L"/full", L"x"},
      {L"/?"},
      {L""},
      {L"/ＦＵＬＬ"},  // full-width letters are other letters
  };
  for (const auto& args : cases)
    EXPECT_EQ(ParseCommandLine(args).kind, CommandLine::Kind::Unknown) << args.size();
}

TEST(CommandLine, DelayOfACommand) {
  const struct {
    Command command;
    int settingsDelay, waits;
  } cases[] = {
      {{C::Region, kSettings}, 5, 5}, {{C::Region, 0}, 5, 0},    {{C::Region, 3}, 0, 3},
      {{C::FullScreen, kSettings}, 5, 0}, {{C::LastRegion, kSettings}, 5, 0},
      {{C::ActiveWindow, 10}, 5, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommandDelay(c.command, c.settingsDelay), c.waits) << int(c.command.capture);
}

TEST(CommandRecord, OnlyTheFixedRecordIsTaken) {
  const CommandRecord good = RecordOf({C::LastRegion, 12});
  Command read;
  ASSERT_TRUE(ReadRecord(kCommandTag, &good, sizeof good, read));
  EXPECT_TRUE(read == (Command{C::LastRegion, 12}));

  const auto spoilt = [&](auto change) {
    CommandRecord r = good;
    change(r);
    Command ignored;
    return !ReadRecord(kCommandTag, &r, sizeof r, ignored);
  };
  EXPECT_TRUE(spoilt([](CommandRecord& r) { r.size = 20; }));
  EXPECT_TRUE(spoilt([](CommandRecord& r) { r.version = 2; }));
  EXPECT_TRUE(spoilt([](CommandRecord& r) { r.capture = 0; }));
  EXPECT_TRUE(spoilt([](CommandRecord& r) { r.capture = 5; }));
  EXPECT_TRUE(spoilt([](CommandRecord& r) { r.delay = 31; }));
  EXPECT_TRUE(spoilt([](CommandRecord& r) { r.delay = -2; }));
  EXPECT_FALSE(spoilt([](CommandRecord& r) { r.delay = kSettings; }));

  Command ignored;
  EXPECT_FALSE(ReadRecord(kCommandTag + 1, &good, sizeof good, ignored));  // another message
  EXPECT_FALSE(ReadRecord(kCommandTag, &good, sizeof good - 1, ignored));
  EXPECT_FALSE(ReadRecord(kCommandTag, nullptr, sizeof good, ignored));
  unsigned char longer[sizeof good + 4] = {};
  std::memcpy(longer, &good, sizeof good);
  EXPECT_FALSE(ReadRecord(kCommandTag, longer, sizeof longer, ignored));  // a path tacked on
}

}  // namespace
}  // namespace capzelt
