// The screen as Windows (here Wine on one X screen) gives it: its monitors and its pixels.
#include "platform/win32/desktop_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "capture/monitors.h"
#include "fakes/refused_allocation.h"

namespace capzelt {
namespace {

TEST(Win32Screen, TheMonitorsAreTheSystemsAndOneIsPrimaryAtTheOrigin) {
  platform::Win32Screen screen;
  const auto monitors = screen.Monitors();
  ASSERT_EQ(monitors.size(), size_t(GetSystemMetrics(SM_CMONITORS)));
  const platform::Monitor* primary = PrimaryMonitor(monitors);
  ASSERT_NE(primary, nullptr);
  EXPECT_TRUE(primary->primary);
  EXPECT_EQ(primary->area.left, 0);
  EXPECT_EQ(primary->area.top, 0);
  EXPECT_EQ(primary->area.Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(primary->area.Height(), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GE(primary->dpi, 96);
  const Rect all = VirtualScreen(monitors);
  EXPECT_EQ(all.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(all.Width(), GetSystemMetrics(SM_CXVIRTUALSCREEN));
}

TEST(Win32Screen, TheGrabCopiesOnlyTheShownPartsAndIsWhiteElsewhere) {
  platform::Win32Screen screen;
  const auto monitors = screen.Monitors();
  const Rect all = VirtualScreen(monitors);
  // A strip reaching out of the virtual screen on the left and above, and a band several times
  // taller than the grab's band of rows.
  const Rect area{all.left - 8, all.top - 8, all.left + 56, all.bottom};
  const Bitmap whole = GrabArea(screen, area, monitors);
  const Bitmap white = screen.Grab(area, {});
  ASSERT_EQ(whole.width, 64);
  ASSERT_EQ(whole.height, area.Height());
  for (int y = 0; y < whole.height; ++y)
    for (int x = 0; x < whole.width; ++x) {
      const uint8_t* p = whole.Row(y) + 4 * x;
      const uint8_t* q = white.Row(y) + 4 * x;
      ASSERT_EQ(q[0] & q[1] & q[2], 0xFF) << "nothing copied: white at " << x << "," << y;
      if (x < 8 || y < 8) {
        ASSERT_EQ(p[0] & p[1] & p[2], 0xFF) << "off the screen " << x << "," << y;
      }
    }
  // The copied part is the screen's own: the same as a grab of exactly that part.
  const Rect part{all.left, all.top, all.left + 48, all.top + 40};
  const Bitmap exact = GrabArea(screen, part, monitors);
  for (int y = 0; y < part.Height(); ++y)
    ASSERT_EQ(0, std::memcmp(exact.Row(y), whole.Row(y + 8) + 4 * 8, size_t(part.Width()) * 4)) << y;
}

TEST(Win32Screen, APictureTooBigForTheMemoryIsABadAlloc) {
  platform::Win32Screen screen;
  const auto monitors = screen.Monitors();
  const test::RefuseAllocationsAbove refused(1 << 20);
  EXPECT_THROW(GrabArea(screen, VirtualScreen(monitors), monitors), std::bad_alloc);
}

}  // namespace
}  // namespace capzelt
