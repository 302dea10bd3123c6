// The engine itself, with the built-in data: natively with Debian's libtesseract, and as a
// Windows program with the library built for the program.
#include "ocr/tesseract_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "ocr/language_data.h"
#ifdef _WIN32
#include "ocr/engine_heap_win32.h"
#endif

namespace capzelt::ocr {
namespace {

// A binary grey-scale PGM (P5, 255) as a 32-bit picture.
Bitmap ReadPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  Bitmap b(w, h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = uint8_t(in.get());
      uint8_t* p = b.Row(y) + 4 * x;
      p[0] = p[1] = p[2] = v, p[3] = 0;
    }
  return in ? b : Bitmap();
}

TEST(TesseractEngine, ReadsAChineseAndAnEnglishLineExactly) {
  // Drawn by GDI under Wine (tests/gui/textpic, WenQuanYi Micro Hei, 16 px, grey smoothing).
  const Bitmap picture = ReadPgm(CAPZELT_SOURCE_DIR "/tests/ocr/two_lines.pgm");
  ASSERT_FALSE(picture.Empty());
  const std::atomic<bool> cancel{false};
  EXPECT_EQ(JoinLines(ReadLines(picture, MakeTesseractEngine, 2, cancel)),
            "屏幕上的文字识别，中文测试\r\nReading text on the screen, 2024.");
}

TEST(TesseractEngine, ReadsOnlyItsBuiltInData) {
  EXPECT_GT(BuiltInFile("chi_sim.traineddata").size(), 1000000u);
  EXPECT_GT(BuiltInFile("eng.traineddata").size(), 1000000u);
  EXPECT_TRUE(BuiltInFile("osd.traineddata").empty());
  std::vector<char> data;
  EXPECT_FALSE(ReadBuiltInFile("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata", &data));
  EXPECT_TRUE(ReadBuiltInFile((std::string(kDataPath) + "eng.traineddata").c_str(), &data));
  EXPECT_EQ(data.size(), BuiltInFile("eng.traineddata").size());
  // A data folder named by the environment changes nothing.
#ifdef _WIN32
  _putenv_s("TESSDATA_PREFIX", "/nonexistent");
#else
  setenv("TESSDATA_PREFIX", "/nonexistent", 1);
#endif
  EXPECT_NE(MakeTesseractEngine(Languages::kChinese), nullptr);
  EXPECT_NE(MakeTesseractEngine(Languages::kEnglish), nullptr);
}

#ifdef _WIN32
TEST(TesseractEngine, ReadsInAHeapOfItsOwnThatGoesWithIt) {
  const Bitmap picture = ReadPgm(CAPZELT_SOURCE_DIR "/tests/ocr/two_lines.pgm");
  ASSERT_FALSE(picture.Empty());
  EngineHeap& heap = TheEngineHeap();
  ASSERT_EQ(heap.Heaps(), 0);
  std::atomic<long> most{0};
  const EngineMaker made = InHeap(heap, MakeTesseractEngine);
  const EngineMaker make = [&](Languages languages) {
    std::unique_ptr<Engine> engine = made(languages);
    const long alive = heap.Alive();
    long seen = most;
    while (alive > seen && !most.compare_exchange_weak(seen, alive)) {}
    return engine;
  };
  const std::atomic<bool> cancel{false};
  EXPECT_EQ(JoinLines(ReadLines(picture, make, 2, cancel)),
            "屏幕上的文字识别，中文测试\r\nReading text on the screen, 2024.");
  // The engines' data and the language data are blocks of the heap while the engines live.
  EXPECT_GT(most.load(), 10000);
  EXPECT_EQ(heap.Alive(), 0);
  EXPECT_EQ(heap.Heaps(), 0);
  // Cancelled at some moment while they read, they leave nothing of it either.
  for (int ms : {0, 20, 60}) {
    std::atomic<bool> stop{false};
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      stop = true;
    });
    ReadLines(picture, make, 2, stop);
    canceller.join();
    EXPECT_EQ(heap.Alive(), 0) << ms;
    EXPECT_EQ(heap.Heaps(), 0) << ms;
  }
}
#endif

}  // namespace
}  // namespace capzelt::ocr
