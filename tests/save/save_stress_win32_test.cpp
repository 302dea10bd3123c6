// A thousand captures in a row must not leak handles or GDI objects, nor do the PNG writer's
// threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

#include "capture/monitors.h"
#include "fakes/memory_file.h"
#include "fakes/fake_text.h"
#include "fakes/placed_system_win32.h"
#include "fakes/temp_folder.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/platform_win32.h"
#include "save/image_writers.h"
#include "save/save_pic.h"

namespace capzelt {
namespace {

// Where the system does not count (Wine reports 0 for both), the value a new handle gets
// tells: the handle table hands out its lowest free slot, so a leaked handle pushes it up.
// GDI objects need a probe of their own. Wine's GDI handle holds the slot in its low 16 bits
// and the slot's use count in its top 8, and hands out freed slots first (last freed, first
// taken), so one fresh object only comes back in the same slot. Fresh brushes taken until
// they reach slots never used before (use count 1, one after the other) use up every freed
// slot on the way: the first never-used slot less the brushes it took is the number of GDI
// objects alive (plus the reserved slots), whatever the use counts and the order of the
// freed slots.
long GdiObjectsByProbe() {
  std::vector<win32::Brush> brushes;
  for (int i = 0; i < 30000; ++i) {
    brushes.emplace_back(CreateSolidBrush(RGB(1, 2, 3)));
    if (i == 0) continue;
    const uintptr_t h = uintptr_t(brushes[i].Get()), previous = uintptr_t(brushes[i - 1].Get());
    auto fresh = [](uintptr_t handle) { return ((handle >> 24) & 0xFF) == 1; };
    if (fresh(h) && fresh(previous) && (h & 0xFFFF) == (previous & 0xFFFF) + 1)
      return long(h & 0xFFFF) - long(brushes.size());
  }
  return -1L;  // not Wine's layout: the system's own count stands alone
}

using Probe = std::tuple<DWORD, DWORD, uintptr_t, long>;

Probe Counts() {
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const Probe probe(handles, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), uintptr_t(event),
                    GdiObjectsByProbe());
  CloseHandle(event);
  return probe;
}

// No figure above its value before. A figure may fall (the system frees what it had cached),
// and what the system gives back a moment late is waited for, up to two seconds: Wine closes
// a finished thread's handle shortly after the thread has been joined. A leak never comes back.
void ExpectNoneGrew(const Probe& before) {
  auto noneGrew = [&](const Probe& now) {
    return std::get<0>(now) <= std::get<0>(before) && std::get<1>(now) <= std::get<1>(before) &&
           std::get<2>(now) <= std::get<2>(before) && std::get<3>(now) <= std::get<3>(before);
  };
  Probe now = Counts();
  for (int i = 0; i < 100 && !noneGrew(now); ++i) {
    Sleep(20);
    now = Counts();
  }
  EXPECT_TRUE(noneGrew(now)) << "handles " << std::get<0>(before) << " -> " << std::get<0>(now)
                             << ", GDI objects " << std::get<1>(before) << " -> "
                             << std::get<1>(now) << ", probe handle " << std::get<2>(before)
                             << " -> " << std::get<2>(now) << ", GDI objects by probe "
                             << std::get<3>(before) << " -> " << std::get<3>(now);
  std::printf("handles %lu, GDI objects %lu, probe handle %#zx, GDI objects by probe %ld\n",
              std::get<0>(now), std::get<1>(now), size_t(std::get<2>(now)), std::get<3>(now));
}

TEST(SaveStress, ThousandCapturesLeakNothing) {
  test::TempFolder temp;
  platform::Win32Profile profile;
  test::PlacedSystem sys;
  sys.program = test::Wide(temp.path() + "Capzelt.exe");
  platform::Win32FileSystem files;
  platform::Win32Screen screen;
  ASSERT_TRUE(WritePrivateProfileStringA("Save", "PicFormat", "2", (temp.path() + "Capzelt.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Save", "NameFormat", "1", (temp.path() + "Capzelt.ini").c_str()));
  const std::string picture = temp.path() + "Capzelt_1.png";

  auto capture = [&] {
    // partly off the screen
    const Bitmap grab = GrabArea(screen, {-8, -8, 56, 40}, screen.Monitors());
    ASSERT_TRUE(SavePicture(grab, ReadSettings(profile, sys), {profile, sys, files}));
    ASSERT_TRUE(DeleteFileA(picture.c_str()));
  };
  capture();  // the first use loads what the process keeps loaded
  const auto before = Counts();
  for (int i = 0; i < 1000; ++i) capture();
  ExpectNoneGrew(before);
}

TEST(SaveStress, PngThreadsLeakNothingAndChangeNothing) {
  platform::Win32Screen screen;
  const Bitmap grab = GrabArea(screen, {0, 0, 64, 48}, screen.Monitors());
  test::MemoryFile alone;
  ASSERT_TRUE(WritePngInPieces(grab, alone, {8, 0, 1}));
  auto write = [&] {
    test::MemoryFile file;
    ASSERT_TRUE(WritePngInPieces(grab, file, {8, 0, 8}));
    ASSERT_TRUE(file.bytes == alone.bytes) << "the file depends on the threads";
  };
  write();
  const auto before = Counts();
  for (int i = 0; i < 100; ++i) write();
  ExpectNoneGrew(before);
}

}  // namespace
}  // namespace capzelt
