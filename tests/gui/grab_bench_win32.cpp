// Times, inside Wine, the two parts of a capture: the screen grab alone and each writer
// encoding the grabbed picture into memory. Prints one line per part: "<name> <median ms>".
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "capture/monitors.h"
#include "platform/win32/desktop_win32.h"
#include "save/image_writers.h"

namespace {

struct MemorySink : capzelt::platform::OutputFile {
  std::vector<char> bytes;
  bool Write(const void* data, size_t size) override {
    bytes.insert(bytes.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
    return true;
  }
  bool Close() override { return true; }
};

template <class F>
double MedianMs(int runs, F f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  capzelt::platform::Win32Screen screen;
  // The whole virtual screen, as PrintScreen with Monitors=2 and the overlay over every monitor
  // grab it (one monitor: the primary screen).
  const std::vector<capzelt::platform::Monitor> monitors = screen.Monitors();
  const capzelt::Rect all = capzelt::VirtualScreen(monitors);
  const std::vector<capzelt::Rect> shown = capzelt::ShownParts(all, monitors);
  capzelt::Bitmap picture = screen.Grab(all, shown);
  std::printf("size %dx%d\n", picture.width, picture.height);
  std::printf("grab %.2f\n", MedianMs(15, [&] { picture = screen.Grab(all, shown); }));
  const struct {
    const char* name;
    bool (*write)(const capzelt::Bitmap&, capzelt::platform::OutputFile&);
  } writers[] = {{"jpeg", capzelt::WriteJpeg}, {"bmp", capzelt::WriteBmp}, {"png", capzelt::WritePng}};
  // One sink, its memory reserved and touched once, so that only the encoding is timed.
  MemorySink sink;
  sink.bytes.resize(picture.pixels.size() + (1 << 20));
  for (const auto& w : writers) {
    std::printf("%s %.2f\n", w.name, MedianMs(7, [&] {
      sink.bytes.clear();
      w.write(picture, sink);
    }));
  }
  return 0;
}
