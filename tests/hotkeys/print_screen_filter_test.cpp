#include "hotkeys/print_screen_filter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace capzelt {
namespace {

const std::map<std::string, unsigned> kKeys = {
    {"print", 0x2C}, {"alt", 0xA4},   {"ralt", 0xA5}, {"ctrl", 0xA2},
    {"rctrl", 0xA3}, {"shift", 0xA0}, {"win", 0x5B},  {"a", 0x41}};

// Feeds "alt+ print+ print- alt-" (+ press, - release) and writes one letter per event:
// . passed, s swallowed, F swallowed for a full-screen capture, W swallowed for a window
// capture with the menu mask key sent.
std::string Feed(PrintScreenFilter& filter, const std::string& events) {
  std::istringstream in(events);
  std::string token, out;
  while (in >> token) {
    const unsigned vk = kKeys.at(token.substr(0, token.size() - 1));
    const KeyVerdict v = filter.OnKey(vk, token.back() == '+');
    if (v.hotKeyLParam == 0x002C0000 && v.swallow && !v.sendMenuMask)
      out += 'F';
    else if (v.hotKeyLParam == 0x002C0001 && v.swallow && v.sendMenuMask)
      out += 'W';
    else if (v.hotKeyLParam == 0 && !v.sendMenuMask)
      out += v.swallow ? 's' : '.';
    else
      out += '?';
  }
  return out;
}

TEST(PrintScreenFilter, TakesExactlyTheCombinationsRegisterHotKeyWouldMatch) {
  const unsigned both = kHookFullScreen | kHookActiveWindow;
  const struct {
    unsigned keys;
    const char* events;
    const char* verdicts;
  } cases[] = {
      {both, "print+ print-", "Fs"},
      {both, "alt+ print+ print- alt-", ".Ws."},
      {both, "ralt+ print+ print- ralt-", ".Ws."},
      {both, "ctrl+ print+ print- ctrl-", "...."},
      {both, "shift+ print+ print- shift-", "...."},
      {both, "win+ print+ print- win-", "...."},
      {both, "alt+ shift+ print+ print- shift- alt-", "......"},
      {both, "ctrl+ alt+ print+ print- alt- ctrl-", "......"},
      {both, "a+ a- alt+ a+ a- alt-", "......"},  // other keys pass untouched
      {kHookActiveWindow, "print+ print- alt+ print+ print- alt-", "...Ws."},
      {kHookFullScreen, "print+ print- alt+ print+ print- alt-", "Fs...."},
      {0, "print+ print- alt+ print+ print- alt-", "......"},
      // Held down: one capture per press; the repeats and the release go with the press.
      {both, "print+ print+ print+ print- print+ print-", "FsssFs"},
      {both, "alt+ print+ print+ alt- print+ print-", ".Ws.ss"},
      // A press that passed stays passed while held, whatever the modifiers do meanwhile.
      {both, "ctrl+ print+ ctrl- print+ print- print+ print-", ".....Fs"},
      // Alt is held while either Alt key is.
      {both, "alt+ ralt+ alt- print+ print- ralt- print+ print-", "...Ws.Fs"},
      {both, "ctrl+ rctrl+ ctrl- print+ print- rctrl- print+ print-", "......Fs"},
  };
  for (const auto& c : cases) {
    PrintScreenFilter filter;
    filter.SetKeys(c.keys);
    EXPECT_EQ(Feed(filter, c.events), c.verdicts) << c.events << " with keys " << c.keys;
  }
}

TEST(PrintScreenFilter, StartsFromTheKeysHeldWhenInstalled) {
  PrintScreenFilter filter;
  filter.SetKeys(kHookFullScreen | kHookActiveWindow);
  std::set<unsigned> down = {0xA5};  // right Alt held before the hook came
  filter.Resynchronise([&](unsigned vk) { return down.count(vk) > 0; });
  EXPECT_EQ(filter.Modifiers(), kModAlt);
  EXPECT_EQ(Feed(filter, "print+ print- ralt-"), "Ws.");

  // Releases missed while no hook listened: Alt's is read from the key state at the next
  // installation. PrintScreen's cannot be, as its press was swallowed: the next press passes
  // for a repeat of it (no picture), and its release ends it.
  EXPECT_EQ(Feed(filter, "alt+ print+"), ".W");
  down.clear();
  filter.Resynchronise([&](unsigned vk) { return down.count(vk) > 0; });
  EXPECT_EQ(Feed(filter, "print+ print- print+ print-"), "ssFs");

  // A press the hook swallowed never reaches the system's key state: after an unlock or a
  // resume, when its release may have gone unseen, starting over forgets it.
  EXPECT_EQ(Feed(filter, "print+ print+"), "Fs");
  filter.Resynchronise([&](unsigned vk) { return down.count(vk) > 0; }, true);
  EXPECT_EQ(Feed(filter, "print+ print-"), "Fs");
}

// The system drops a slow hook without a word, and the hook is installed afresh every few
// seconds: the events of the gap are lost. "|" in the events is such a reinstallation, with
// the keys after it held in the system's key state (which a swallowed press never reaches).
TEST(PrintScreenFilter, ReinstallationReadsTheModifiersAndKeepsASwallowedPress) {
  const struct {
    const char* events;
    std::set<unsigned> heldThen;
    const char* verdicts;
  } cases[] = {
      // Alt's release missed: the next plain PrintScreen is the full screen again.
      {"alt+ | print+ print-", {}, ".Fs"},
      {"ralt+ ctrl+ | print+ print-", {}, "..Fs"},
      // Alt pressed in the gap: taken as held.
      {"| print+ print-", {0xA4}, "Ws"},
      // PrintScreen held across it: still one picture, the repeats and release swallowed.
      {"print+ | print+ print+ print-", {}, "Fsss"},
      {"alt+ print+ | print+ alt- print-", {0xA4}, ".Ws.s"},
      // A press that passed is in the key state: its repeats still pass.
      {"ctrl+ print+ | print+ print-", {0xA2, 0x2C}, "...."},
      {"ctrl+ print+ | print+ print-", {0x2C}, "...."},
  };
  for (const auto& c : cases) {
    PrintScreenFilter filter;
    filter.SetKeys(kHookFullScreen | kHookActiveWindow);
    const std::string events = c.events;
    const size_t gap = events.find('|');
    std::string verdicts = Feed(filter, events.substr(0, gap));
    filter.Resynchronise([&](unsigned vk) { return c.heldThen.count(vk) > 0; });
    verdicts += Feed(filter, events.substr(gap + 1));
    EXPECT_EQ(verdicts, c.verdicts) << c.events;
  }
}

}  // namespace
}  // namespace capzelt
