// The overlay's window: an overlay it could not show is not its own afterwards.
#include "capture/overlay_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "fakes/fake_desktop.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"
#include "fakes/fake_text.h"
#include "fakes/temp_folder.h"
#include "platform/failure.h"

namespace capzelt {
namespace {

TEST(RegionOverlayWindow, AnOverlayThatCouldNotBeShownIsForgotten) {
  test::FakeScreen screen;
  test::FakeNotifier notifier;
  test::FakeProfile profile;
  test::FakeSystem sys;
  std::unique_ptr<platform::FileSystem> files = test::RealFileSystem();
  test::FakeClipboard clipboard;
  PinBoard pins(nullptr, L"", {}, {screen, notifier, {profile, sys, *files}, clipboard},
                [](Bitmap, const Rect&) {});
  // An owner that is no window: the overlay's window cannot be made.
  RegionOverlayWindow window(reinterpret_cast<HWND>(0x7FFF0), L"", {}, pins);
  RegionOverlay overlay(Bitmap(8, 8));
  EXPECT_THROW(window.ShowModal(overlay, {0, 0, 8, 8}), Failure);
  EXPECT_EQ(window.OpenWindow(), nullptr);
  window.Cancel();  // as Exit does: it must not reach the overlay that was not shown
  EXPECT_EQ(overlay.state(), RegionOverlay::State::Tracking);
}

}  // namespace
}  // namespace capzelt
