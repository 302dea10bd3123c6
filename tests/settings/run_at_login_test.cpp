#include "settings/run_at_login.h"

#include <gtest/gtest.h>

#include "fakes/fake_registry_value.h"
#include "fakes/fake_system.h"

namespace capzelt {
namespace {

const std::wstring kThis = L"C:\\Apps\\Capzelt\\Capzelt.exe";
const std::wstring kOther = L"D:\\下载\\Capzelt.exe";  // another copy, which exists
const std::wstring kGone = L"E:\\Old\\Capzelt.exe";   // a copy that was moved away

struct RunAtLoginTest : ::testing::Test {
  test::FakeRegistryValue entry;
  test::FakeSystem sys;
  RunAtLoginTest() { sys.files = {kThis, kOther}; }
};

TEST(RunAtLogin, CommandLinesAndTheirPrograms) {
  EXPECT_EQ(LoginCommand(kOther), L"\"D:\\下载\\Capzelt.exe\"");
  const struct {
    const wchar_t* command;
    const wchar_t* program;
  } cases[] = {
      {L"\"C:\\Program Files\\Capzelt.exe\"", L"C:\\Program Files\\Capzelt.exe"},
      {L"  \"C:\\a b\\Capzelt.exe\" /min", L"C:\\a b\\Capzelt.exe"},
      {L"\"C:\\unclosed\\Capzelt.exe", L"C:\\unclosed\\Capzelt.exe"},
      {L" C:\\Tools\\Capzelt.exe ", L"C:\\Tools\\Capzelt.exe"},
      {L"", L""},
      {L"   ", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramOf(c.command), c.program) << c.command;
}

// What the box shows, what OK does with it on and off, and what a start does, for each kind
// of entry there may be. Expected values: nullptr for no entry.
TEST_F(RunAtLoginTest, EachEntryShownStoredAndFollowed) {
  const std::wstring mine = LoginCommand(kThis);
  const struct {
    std::optional<std::wstring> entry;
    bool shown;
    std::optional<std::wstring> afterOn, afterOff, afterStart;
  } cases[] = {
      {std::nullopt, false, mine, std::nullopt, std::nullopt},
      {mine, true, mine, std::nullopt, mine},
      // Written by hand: the same file in another case of letters, without quotes.
      {L"c:\\apps\\CAPZELT\\capzelt.EXE", true, mine, std::nullopt,
       L"c:\\apps\\CAPZELT\\capzelt.EXE"},
      // Another copy keeps its entry unless this one is asked to start instead.
      {LoginCommand(kOther), false, mine, LoginCommand(kOther), LoginCommand(kOther)},
      // A moved copy's entry follows the program; OK with the box off clears it away.
      {LoginCommand(kGone), false, mine, std::nullopt, mine},
      {L"", false, mine, std::nullopt, mine},
  };
  for (const auto& c : cases) {
    const std::wstring what = c.entry.value_or(L"(none)");
    entry.value = c.entry;
    EXPECT_EQ(StartsAtLogin(entry, sys), c.shown) << what;
    EXPECT_TRUE(StoreStartAtLogin(true, entry, sys)) << what;
    EXPECT_EQ(entry.value, c.afterOn) << what;
    entry.value = c.entry;
    EXPECT_TRUE(StoreStartAtLogin(false, entry, sys)) << what;
    EXPECT_EQ(entry.value, c.afterOff) << what;
    entry.value = c.entry;
    FollowMovedProgram(entry, sys);
    EXPECT_EQ(entry.value, c.afterStart) << what;
  }
}

TEST_F(RunAtLoginTest, NothingIsWrittenWhenNothingChanges) {
  entry.value = LoginCommand(kThis);
  EXPECT_TRUE(StoreStartAtLogin(true, entry, sys));
  FollowMovedProgram(entry, sys);
  entry.value = LoginCommand(kOther);
  EXPECT_TRUE(StoreStartAtLogin(false, entry, sys));
  FollowMovedProgram(entry, sys);
  entry.value.reset();
  EXPECT_TRUE(StoreStartAtLogin(false, entry, sys));
  FollowMovedProgram(entry, sys);
  EXPECT_EQ(entry.changes, 0);
}

TEST_F(RunAtLoginTest, RefusalIsReportedOnOkAndIgnoredAtStart) {
  entry.refuse = true;
  EXPECT_FALSE(StoreStartAtLogin(true, entry, sys));
  entry.value = LoginCommand(kThis);
  EXPECT_FALSE(StoreStartAtLogin(false, entry, sys));
  entry.value = LoginCommand(kGone);
  FollowMovedProgram(entry, sys);
  EXPECT_EQ(entry.value, LoginCommand(kGone));
  EXPECT_EQ(entry.changes, 3);
}

}  // namespace
}  // namespace capzelt
