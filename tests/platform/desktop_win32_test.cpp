// The screen as Windows (here Wine on one X screen) gives it: its monitors and its pixels.
#include "platform/win32/desktop_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "capture/monitors.h"
#include "fakes/refused_allocation.h"
#include "platform/failure.h"
#include "platform/win32/enumerate_win32.h"
#include "platform/win32/gdi_win32.h"

namespace capzelt {
namespace {

TEST(Win32Screen, TheMonitorsAreTheSystemsAndOneIsPrimaryAtTheOrigin) {
  platform::Win32Screen screen;
  const auto monitors = screen.Monitors();
  ASSERT_EQ(monitors.size(), size_t(GetSystemMetrics(SM_CMONITORS)));
  const platform::Monitor* primary = PrimaryMonitor(monitors);
  // Ends the test here on null, since the lines below dereference the pointer.
  ASSERT_NE(primary, nullptr);
  EXPECT_TRUE(primary->primary);
  EXPECT_EQ(primary->area.left, 0);
  EXPECT_EQ(primary->area.top, 0);
  EXPECT_EQ(primary->area.Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(primary->area.Height(), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GE(primary->dpi, 96);
  // The left edge is negative when a monitor stands to the left of the primary one, because the
  // primary holds the origin.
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
  // The area is 64 columns wide: the first 8 lie off the screen and the other 56 on it. The top 8
  // rows lie off it too.
  const Bitmap whole = GrabArea(screen, area, monitors);
  // With no parts to copy, the whole picture must stay white, which checks the background apart
  // from the copying.
  const Bitmap white = screen.Grab(area, {});
  ASSERT_EQ(whole.width, 64);
  ASSERT_EQ(whole.height, area.Height());
  for (int y = 0; y < whole.height; ++y)
    for (int x = 0; x < whole.width; ++x) {
      const uint8_t* p = whole.Row(y) + 4 * x;
      const uint8_t* q = white.Row(y) + 4 * x;
      // The AND of the three colour bytes is 0xFF only when each of them is. The fourth byte is
      // not looked at.
      ASSERT_EQ(q[0] & q[1] & q[2], 0xFF) << "nothing copied: white at " << x << "," << y;
      if (x < 8 || y < 8) {
        ASSERT_EQ(p[0] & p[1] & p[2], 0xFF) << "off the screen " << x << "," << y;
      }
    }
  // The copied part is the screen's own: the same as a grab of exactly that part.
  const Rect part{all.left, all.top, all.left + 48, all.top + 40};
  const Bitmap exact = GrabArea(screen, part, monitors);
  // The exact grab starts at the screen's corner, which is 8 rows down and 8 columns in within the
  // larger one, hence Row(y + 8) and 4 * 8 bytes. All four bytes of a pixel are compared, and the
  // screen must not change between the two grabs.
  for (int y = 0; y < part.Height(); ++y)
    ASSERT_EQ(0, std::memcmp(exact.Row(y), whole.Row(y + 8) + 4 * 8, size_t(part.Width()) * 4)) << y;
}

TEST(Win32Screen, APictureTooBigForTheMemoryIsABadAlloc) {
  platform::Win32Screen screen;
  const auto monitors = screen.Monitors();
  // Set after the monitors have been listed, so that only the grab meets the limit. 1 << 20 bytes
  // hold 262,144 pixels of 4 bytes, while a screen of 1024 x 768 needs 3,145,728 bytes.
  const test::RefuseAllocationsAbove refused(1 << 20);
  EXPECT_THROW(GrabArea(screen, VirtualScreen(monitors), monitors), std::bad_alloc);
}

// Throws out of the first call of an enumeration's visitor.
template <class Enumerate>
void ThrowFromTheFirstItem(Enumerate enumerate, const char* what) {
  // Each case pairs a throw with its own check, because an exception_ptr can be examined only by
  // rethrowing it into a handler of the right type. The lambdas capture nothing, so they convert
  // to plain function pointers.
  struct Case {
    const char* name;
    void (*raise)();
    bool (*caught)(const std::exception_ptr&);
  };
  static const Case kCases[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); },
       [](const std::exception_ptr& e) {
         try {
           std::rethrow_exception(e);
         } catch (const std::bad_alloc&) {
           return true;
         } catch (...) {
           return false;
         }
       }},
      {"Failure", [] { throw Failure(Failure::kOutOfResources); },
       [](const std::exception_ptr& e) {
         try {
           std::rethrow_exception(e);
         } catch (const Failure& f) {
           // The kind must survive as well: a Failure of another kind counts as something else.
           return f.kind() == Failure::kOutOfResources;
         } catch (...) {
           return false;
         }
       }},
  };
  for (const Case& c : kCases) {
    int calls = 0;
    std::exception_ptr error;
    try {
      // The parameter is auto so that one visitor serves both windows and monitors. The return
      // after the throw is not reached, but it gives the visitor its bool result.
      enumerate([&](auto) {
        ++calls;
        c.raise();
        return true;
      });
    } catch (...) {
      // Keeps the exception alive beyond the handler, so that the checks can run outside it.
      error = std::current_exception();
    }
    // Must come before the call of caught, since rethrowing a null exception_ptr is undefined. A
    // failure here leaves only this helper, so the calling test still destroys its windows.
    ASSERT_TRUE(error) << what << ", " << c.name << ": nothing came out";
    EXPECT_TRUE(c.caught(error)) << what << ", " << c.name << ": something else came out";
    EXPECT_EQ(calls, 1) << what << ", " << c.name << ": the enumeration went on";
  }
}

TEST(Win32Enumerations, WhatTheVisitorThrowsStopsThemAndComesOutAfter) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr,
                                nullptr, nullptr, nullptr);
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 8, 0, 8, 8, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(window && other);  // two windows at least, so that a second call could come
  ThrowFromTheFirstItem([](auto visit) { win32::ForEachTopLevelWindow(visit); }, "windows");
  ThrowFromTheFirstItem([](auto visit) { win32::ForEachMonitor(visit); }, "monitors");
  DestroyWindow(other);
  DestroyWindow(window);
}

// Windows of ours of two classes: only the class it is given is listed, as another program's.
TEST(Win32WindowList, ListsOnlyTheClassesOfOursItIsGiven) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The rectangles differ in place and size, because the listed windows are told apart by their
  // outer rectangle alone.
  RECT placed[2] = {{100, 120, 180, 170}, {300, 120, 360, 200}};
  const wchar_t* classes[2] = {L"CapzeltTestListed", L"CapzeltTestUnlisted"};
  HWND windows[2] = {};
  for (int i = 0; i < 2; ++i) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = classes[i];
    RegisterClassW(&wc);
    const RECT& r = placed[i];
    // A popup without a border has exactly the rectangle it is given. The call wants a size, not
    // corners: the first window is 180 - 100 = 80 wide and 170 - 120 = 50 tall.
    windows[i] = CreateWindowExW(0, classes[i], L"", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance,
                                 nullptr);
    ASSERT_NE(windows[i], nullptr);
  }
  platform::Win32WindowList list({classes[0]});
  // Counts rather than flags, so a window listed twice fails too. Other programs' windows may be
  // in the list and are passed over.
  int listed[2] = {};
  for (const platform::TopLevelWindow& w : list.TopLevelWindows())
    for (int i = 0; i < 2; ++i)
      if (w.outer == win32::FromRECT(placed[i])) ++listed[i];
  EXPECT_EQ(listed[0], 1);
  EXPECT_EQ(listed[1], 0);
  // The windows go first, because a class can't be unregistered while a window of it exists.
  for (HWND w : windows) DestroyWindow(w);
  for (const wchar_t* c : classes) UnregisterClassW(c, instance);
}

}  // namespace
}  // namespace capzelt
