#include "hotkeys/hotkeys.h"

#include <gtest/gtest.h>

#include "app/texts.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_system.h"

namespace capzelt {
namespace {

constexpr auto kFull = platform::CaptureKind::FullScreen;
constexpr auto kWindow = platform::CaptureKind::ActiveWindow;
constexpr auto kRegion = platform::CaptureKind::Region;
constexpr auto kLast = platform::CaptureKind::LastRegion;

struct RecordingActions : CaptureActions {
  std::vector<std::string> runs;
  void CaptureFullScreen() override { runs.push_back("full"); }
  void CaptureActiveWindow() override { runs.push_back("window"); }
  void CaptureRegion() override { runs.push_back("region"); }
  void CaptureLastRegion() override { runs.push_back("last"); }
};

struct HotKeysTest : ::testing::Test {
  test::FakeHotKeyService service;
  test::FakeNotifier notifier;
  test::FakeSystem sys;
  // Declared after the fakes because it is constructed with them, and members are built in order
  // and destroyed in reverse. No fallback is passed, so a refused key leads straight to a warning.
  HotKeys keys{service, notifier, sys};
  RecordingActions actions;

  HotKeysTest() { keys.CreateIds(); }
  std::vector<std::string> Press(unsigned modifiers, unsigned key) {
    // Drops earlier runs so the returned list holds only what this one press started.
    actions.runs.clear();
    // Packs the message the way Windows reports a hot key: key code in the high word, modifiers in
    // the low word. Press(3, 0x58) sends 0x00580003.
    keys.Dispatch(uint32_t(key) << 16 | modifiers, actions);
    return actions.runs;
  }
};

TEST_F(HotKeysTest, IdsComeFromTheAtoms) {
  EXPECT_EQ(keys.Id(kFull), service.atoms["KRVN_Capzelt_FULL"] - 0xC000);
  EXPECT_EQ(keys.Id(kRegion), service.atoms["KRVN_Capzelt_RECT"] - 0xC000);
  EXPECT_EQ(keys.Id(kWindow), service.atoms["KRVN_Capzelt_Active"] - 0xC000);
  EXPECT_EQ(keys.Id(kLast), service.atoms["KRVN_Capzelt_LAST"] - 0xC000);
  EXPECT_EQ(service.log, (std::vector<std::string>{"add KRVN_Capzelt_FULL", "add KRVN_Capzelt_RECT",
                                                   "add KRVN_Capzelt_Active",
                                                   "add KRVN_Capzelt_LAST"}));
}

TEST_F(HotKeysTest, RegistersTheThreeKeysInOrder) {
  service.log.clear();
  keys.RegisterAll(0xC058);  // Ctrl+Alt+X
  const std::string f = std::to_string(keys.Id(kFull)), r = std::to_string(keys.Id(kRegion)),
                    a = std::to_string(keys.Id(kWindow)), l = std::to_string(keys.Id(kLast));
  EXPECT_EQ(service.log, (std::vector<std::string>{"unregister " + f, "unregister " + r,
                                                   "unregister " + a, "unregister " + l,
                                                   "register " + f, "register " + a,
                                                   "register " + r}));
  EXPECT_TRUE(service.registered[keys.Id(kFull)] == (test::FakeHotKeyService::Registration{0x4000, 0x2C}));
  EXPECT_TRUE(service.registered[keys.Id(kWindow)] == (test::FakeHotKeyService::Registration{0x4001, 0x2C}));
  EXPECT_TRUE(service.registered[keys.Id(kRegion)] == (test::FakeHotKeyService::Registration{0x4003, 0x58}));
  EXPECT_TRUE(notifier.warnings.empty());

  // A new shortcut replaces the old registration.
  keys.RegisterAll(0x2000 + 0x74);  // Shift+F5
  EXPECT_TRUE(service.registered[keys.Id(kRegion)] == (test::FakeHotKeyService::Registration{0x4004, 0x74}));
  EXPECT_EQ(service.registered.size(), 3u);
}

TEST_F(HotKeysTest, WarnsForEachKeyThatCannotBeHad) {
  const struct {
    // Modifier and key pairs another program holds, written without the 0x4000 no-repeat bit.
    std::set<std::pair<unsigned, unsigned>> taken;
    TShortCut rect;
    std::vector<std::string> warnings;
  } cases[] = {
      {{{0, 0x2C}}, 0xC058, {texts::kFullScreenHotKeyFailed}},
      {{{1, 0x2C}}, 0xC058, {texts::kActiveHotKeyFailed}},
      {{{3, 0x58}}, 0xC058, {texts::kRectHotKeyFailed}},
      {{}, 0x2C, {texts::kRectHotKeyFailed}},           // region on PrintScreen
      {{}, 0x8000 + 0x2C, {texts::kRectHotKeyFailed}},  // region on Alt+PrintScreen
      {{{0, 0x2C}, {1, 0x2C}}, 0xC058, {texts::kFullScreenHotKeyFailed, texts::kActiveHotKeyFailed}},
      {{}, 0, {}},  // no region shortcut: nothing registered, no warning
  };
  // In the two PrintScreen region cases nothing is taken elsewhere. The region key is registered
  // last, so it collides with the program's own full-screen or window key and is the one refused.
  for (const auto& c : cases) {
    service.registered.clear();
    service.takenElsewhere = c.taken;
    notifier.warnings.clear();
    keys.RegisterAll(c.rect);
    EXPECT_EQ(notifier.warnings, c.warnings) << c.rect;
  }
  // Relies on the last case having shortcut 0, so a case added after it would change what this
  // checks.
  EXPECT_EQ(service.registered.count(keys.Id(kRegion)), 0u);
}

TEST_F(HotKeysTest, TheLastRegionsShortcutHasItsOwnRegistrationAndWarning) {
  const struct {
    std::set<std::pair<unsigned, unsigned>> taken;
    TShortCut rect, last;
    std::vector<std::string> warnings;
    bool registered;
  } cases[] = {
      {{}, 0xC058, 0xC04C, {}, true},                                     // Ctrl+Alt+L
      {{{3, 0x4C}}, 0xC058, 0xC04C, {texts::kLastRegionHotKeyFailed}, false},
      {{}, 0xC058, 0xC058, {texts::kLastRegionHotKeyFailed}, false},      // the region's own
      {{}, 0xC058, 0x2C, {texts::kLastRegionHotKeyFailed}, false},        // PrintScreen
      {{{3, 0x58}}, 0xC058, 0xC04C, {texts::kRectHotKeyFailed}, true},
      {{}, 0xC058, 0, {}, false},                                         // none chosen
  };
  for (const auto& c : cases) {
    service.registered.clear();
    service.takenElsewhere = c.taken;
    notifier.warnings.clear();
    keys.RegisterAll(c.rect, c.last);
    EXPECT_EQ(notifier.warnings, c.warnings) << c.last;
    EXPECT_EQ(service.registered.count(keys.Id(kLast)), c.registered ? 1u : 0u) << c.last;
  }
  service.takenElsewhere.clear();
  keys.RegisterAll(0xC058, 0x6000 + 0x4C);  // Shift+Ctrl+L
  EXPECT_EQ(Press(6, 0x4C), std::vector<std::string>{"last"});
  EXPECT_EQ(Press(3, 0x58), std::vector<std::string>{"region"});
  EXPECT_EQ(Press(3, 0x4C), std::vector<std::string>{});
  keys.RegisterAll(0xC058);  // none again: the key does nothing
  EXPECT_EQ(Press(6, 0x4C), std::vector<std::string>{});
}

// Takes what it is given, or refuses everything (a hook that cannot be installed).
struct FakeFallback : PrintScreenFallback {
  bool works = true;
  std::vector<unsigned> takes;
  unsigned taken = 0;
  bool Take(unsigned keys) override {
    takes.push_back(keys);
    // A request for 0 means letting go and succeeds even when the hook does not work. A refused
    // request is still logged in takes but leaves taken unchanged.
    if (!works && keys != 0) return false;
    taken = keys;
    return true;
  }
};

TEST_F(HotKeysTest, KeysHeldElsewhereGoToTheFallbackAndWarnOnlyWhenItFails) {
  const std::pair<unsigned, unsigned> full{0, 0x2C}, active{1, 0x2C};
  const struct {
    std::set<std::pair<unsigned, unsigned>> taken;
    bool fallbackWorks;
    // The mask the fallback should end up holding: only the keys that ordinary registration could
    // not get.
    unsigned hooked;
    std::vector<std::string> warnings;
  } cases[] = {
      {{}, true, 0, {}},
      {{full}, true, kHookFullScreen, {}},
      {{active}, true, kHookActiveWindow, {}},
      {{full, active}, true, kHookFullScreen | kHookActiveWindow, {}},
      {{full, active}, false, 0, {texts::kFullScreenHotKeyFailed, texts::kActiveHotKeyFailed}},
      {{active}, false, 0, {texts::kActiveHotKeyFailed}},
  };
  for (const auto& c : cases) {
    FakeFallback fallback;
    fallback.works = c.fallbackWorks;
    HotKeys hooked{service, notifier, sys, &fallback};
    hooked.CreateIds();
    service.registered.clear();
    service.takenElsewhere = c.taken;
    notifier.warnings.clear();
    hooked.RegisterAll(0xC058);
    EXPECT_EQ(fallback.taken, c.hooked);
    EXPECT_EQ(notifier.warnings, c.warnings);
    // The region shortcut never goes through the fallback.
    EXPECT_EQ(service.registered.count(hooked.Id(kRegion)), 1u);

    // Registered anew once the other program has let go: the hook goes; so it does at the end.
    service.takenElsewhere.clear();
    hooked.RegisterAll(0xC058);
    EXPECT_EQ(fallback.taken, 0u);
    EXPECT_EQ(service.registered.size(), 3u);
    // Leaves only the calls made by Release, which must be a single request for 0.
    fallback.takes.clear();
    hooked.Release();
    EXPECT_EQ(fallback.takes, std::vector<unsigned>{0});
  }
}

TEST_F(HotKeysTest, DispatchesByTheReportedKey) {
  keys.RegisterAll(0xC058);
  const std::vector<std::string> none;
  EXPECT_EQ(Press(0, 0x2C), std::vector<std::string>{"full"});
  EXPECT_EQ(Press(1, 0x2C), std::vector<std::string>{"window"});
  EXPECT_EQ(Press(3, 0x58), std::vector<std::string>{"region"});
  EXPECT_EQ(Press(2, 0x2C), none);  // Ctrl+PrintScreen
  EXPECT_EQ(Press(1, 0x58), none);
  EXPECT_EQ(Press(3, 0x59), none);
  // Six presses, six trims: the three that matched no shortcut count too.
  EXPECT_EQ(sys.trims, 6);  // every message ends with a trim

  keys.RegisterAll(0x4000 + 0x2C);  // region on Ctrl+PrintScreen: PrintScreen rules first
  EXPECT_EQ(Press(2, 0x2C), none);
  keys.RegisterAll(0x58);  // a plain X
  EXPECT_EQ(Press(0, 0x58), std::vector<std::string>{"region"});
}

// The warning box runs a message loop, which can deliver more registration requests (OK in the
// settings window, a session notice) while it is up.
struct ReenteringNotifier : test::FakeNotifier {
  HotKeys* keys = nullptr;
  std::vector<TShortCut> requests;  // made during the first warning
  void HotKeyRefused(platform::CaptureKind c) override {
    FakeNotifier::HotKeyRefused(c);
    // The list is emptied before the loop starts, so a warning raised by one of these RegisterAll
    // calls finds no requests and cannot start another round.
    for (TShortCut r : std::exchange(requests, {})) keys->RegisterAll(r);
  }
};

TEST_F(HotKeysTest, RequestsMadeDuringAWarningWaitAndOnlyTheLatestIsDone) {
  ReenteringNotifier reentering;
  HotKeys hotKeys{service, reentering, sys};
  reentering.keys = &hotKeys;
  hotKeys.CreateIds();
  service.takenElsewhere = {{0, 0x2C}};                  // PrintScreen: a warning
  reentering.requests = {0x2000 + 0x74, 0xC000 + 0x59};  // Shift+F5, then Ctrl+Alt+Y
  service.log.clear();
  hotKeys.RegisterAll(0xC058);  // Ctrl+Alt+X
  // The first registration ends undisturbed, then the latest request is done once: a true
  // warning for PrintScreen each time and none for keys this program holds itself.
  EXPECT_EQ(reentering.warnings, (std::vector<std::string>{texts::kFullScreenHotKeyFailed,
                                                           texts::kFullScreenHotKeyFailed}));
  const std::string f = std::to_string(hotKeys.Id(kFull)),
                    r = std::to_string(hotKeys.Id(kRegion)),
                    a = std::to_string(hotKeys.Id(kWindow)),
                    l = std::to_string(hotKeys.Id(kLast));
  const std::vector<std::string> pass = {"unregister " + f, "unregister " + r, "unregister " + a,
                                         "unregister " + l, "register " + f,   "register " + a,
                                         "register " + r};
  std::vector<std::string> twice = pass;
  twice.insert(twice.end(), pass.begin(), pass.end());
  EXPECT_EQ(service.log, twice);
  EXPECT_TRUE(service.registered[hotKeys.Id(kRegion)] ==
              (test::FakeHotKeyService::Registration{0x4003, 0x59}));
  RecordingActions actions;
  hotKeys.Dispatch(0x59u << 16 | 3, actions);
  EXPECT_EQ(actions.runs, std::vector<std::string>{"region"});
}

TEST_F(HotKeysTest, DestroyGivesEverythingBack) {
  keys.RegisterAll(0xC058);
  keys.Release();
  EXPECT_TRUE(service.registered.empty());
  // Release also returns the atoms behind the ids, leaving no use count from CreateIds.
  EXPECT_TRUE(service.atomUses.empty());
}

}  // namespace
}  // namespace capzelt
