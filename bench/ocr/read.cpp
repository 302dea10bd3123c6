// capzelt_read: reads the text of PNG pictures with the program's reader (the native build,
// Debian's Tesseract, the same built-in data) for the accuracy benchmark (bench/ocr/accuracy.py).
//   capzelt_read [--engines N] [--repeat N] PICTURE.png...
// (engines: as many as the program uses on this machine unless told)
// For each picture prints "== PATH", then its text, then "-- SECONDS" (the time of one reading,
// the engines' making included; with --repeat the least of N).
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "ocr/reading.h"
#include "ocr/tesseract_engine.h"

using namespace capzelt;

static bool LoadPng(const char* path, Bitmap& out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_BGRA;
  out = Bitmap(int(image.width), int(image.height), 32);
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), int(out.Stride()), nullptr))
    return false;
  return true;
}

int main(int argc, char** argv) {
  int engines = ocr::EnginesFor(std::thread::hardware_concurrency()), repeat = 1;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (!std::strcmp(argv[i], "--engines")) engines = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
  }
  int status = 0;
  for (; i < argc; ++i) {
    Bitmap picture;
    if (!LoadPng(argv[i], picture)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    double best = 1e9;
    std::string text;
    for (int r = 0; r < repeat; ++r) {
      const std::atomic<bool> cancel{false};
      const auto start = std::chrono::steady_clock::now();
      text = ocr::JoinLines(ocr::ReadLines(picture, ocr::MakeTesseractEngine, engines, cancel));
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("== %s\n%s\n-- %.3f\n", argv[i], text.c_str(), best);
  }
  return status;
}
