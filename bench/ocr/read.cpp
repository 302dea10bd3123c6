// capzelt_read: reads the text of BMP pictures with the program's reader for the accuracy
// benchmark (bench/ocr/accuracy.py): natively with Debian's Tesseract, or as the Windows
// program's own build (capzelt_read.exe, the static Tesseract) under Wine; the same built-in data.
//   capzelt_read [--engines N] [--repeat N] PICTURE.bmp...
// (engines: as many as the program uses on a machine of as many cores as this process may run
// on, taskset's included, unless told)
// For each picture prints "== PATH", then its text, then "-- SECONDS" (the time of one reading,
// the engines' making included; with --repeat the median of N).
#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ocr/reading.h"
#include "ocr/tesseract_engine.h"
#ifdef _WIN32
#include "ocr/engine_heap_win32.h"
#endif

using namespace capzelt;

// A BMP file of 24 or 32 bits per pixel without compression (as GDI and PIL write them).
static bool LoadBmp(const char* path, Bitmap& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
    data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  auto u32 = [&](size_t at) {
    return at + 4 <= data.size() ? uint32_t(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                            uint32_t(data[at + 3]) << 24)
                                 : 0;
  };
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offset = u32(10);
  const int width = int(u32(18)), rows = int(u32(22));
  const int bits = data[28] | data[29] << 8, height = rows < 0 ? -rows : rows;
  if ((bits != 24 && bits != 32) || u32(30) != 0 || width <= 0 || height <= 0) return false;
  const size_t stride = Bitmap::StrideFor(width, bits);
  if (offset + stride * size_t(height) > data.size()) return false;
  out = Bitmap(width, height, bits);
  for (int y = 0; y < height; ++y)  // bottom-up unless the height is negative
    std::copy_n(&data[offset + stride * size_t(rows < 0 ? y : height - 1 - y)], stride,
                out.Row(y));
  return true;
}

int main(int argc, char** argv) {
#ifdef _WIN32
  const unsigned cores = std::thread::hardware_concurrency();
#else
  cpu_set_t set;
  const unsigned cores = sched_getaffinity(0, sizeof set, &set) == 0
                             ? unsigned(CPU_COUNT(&set))
                             : std::thread::hardware_concurrency();
#endif
  int engines = ocr::EnginesFor(cores), repeat = 1;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (!std::strcmp(argv[i], "--engines")) engines = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
  }
  int status = 0;
  for (; i < argc; ++i) {
    Bitmap picture;
    if (!LoadBmp(argv[i], picture)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    // The engines as the program makes them: on Windows in heaps of their own.
#ifdef _WIN32
    const ocr::EngineMaker make = ocr::InHeap(ocr::TheEngineHeap(), ocr::MakeTesseractEngine);
#else
    const ocr::EngineMaker make = ocr::MakeTesseractEngine;
#endif
    std::vector<double> times;
    std::string text;
    for (int r = 0; r < std::max(1, repeat); ++r) {
      const std::atomic<bool> cancel{false};
      const auto start = std::chrono::steady_clock::now();
      text = ocr::JoinLines(ocr::ReadLines(picture, make, engines, cancel));
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      times.push_back(took.count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("== %s\n%s\n-- %.3f\n", argv[i], text.c_str(), times[times.size() / 2]);
  }
  return status;
}
