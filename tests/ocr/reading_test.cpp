#include "ocr/reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace capzelt::ocr {
namespace {

// A picture 40 pixels wide with a dark bar of `height` rows at each of `tops`.
Bitmap Bars(int height, std::initializer_list<int> tops, int rows) {
  Bitmap b(40, rows, 32);
  for (int top : tops) Fill(b, {5, top, 35, top + height}, 0x000000);
  return b;
}

// Finds the dark bars of each band it is given and reports each as one word, noting the
// threads it ran on and the heights of the pictures it read. With the Chinese data, a bar
// wider than half the picture is Chinese and a narrower one Latin; with the English data,
// every bar reads "english".
class BarEngine : public Engine {
  static bool Dark(const GreyPicture& p, int y) {
    return std::any_of(p.Row(y), p.Row(y) + p.width, [](uint8_t v) { return v < 128; });
  }

 public:
  BarEngine(std::mutex& m, std::set<std::thread::id>& threads,
            Languages languages = Languages::kChinese, std::vector<int>* heights = nullptr)
      : m_(m), threads_(threads), languages_(languages), heights_(heights) {}
  std::vector<Line> Read(const GreyPicture& p, const std::atomic<bool>&) override {
    {
      const std::lock_guard<std::mutex> lock(m_);
      threads_.insert(std::this_thread::get_id());
      if (heights_) heights_->push_back(p.height);
    }
    std::vector<Line> lines;
    for (int y = 0; y < p.height; ++y) {
      const bool dark = Dark(p, y), above = y > 0 && Dark(p, y - 1);
      if (dark && !above) lines.push_back({{{"bar", {0, y, p.width, y}, false}}, {0, y, p.width, y}, {}});
      if (dark) lines.back().words[0].box.bottom = lines.back().box.bottom = y + 1;
    }
    for (Line& l : lines) {  // its left and right edges
      const uint8_t* row = p.Row(l.box.top);
      int left = 0, right = p.width;
      while (row[left] >= 128) ++left;
      while (row[right - 1] >= 128) --right;
      l.box.left = l.words[0].box.left = left;
      l.box.right = l.words[0].box.right = right;
      l.words[0].text = languages_ == Languages::kEnglish ? "english"
                        : 2 * (right - left) > p.width   ? "中文"
                                                          : "bar";
      l.words[0].confidence = 90;
    }
    return lines;
  }

 private:
  std::mutex& m_;
  std::set<std::thread::id>& threads_;
  Languages languages_;
  std::vector<int>* heights_;
};

TEST(ReadLines, BandsAreReadOnThreadsOfTheirOwnAndBoxesComeBackInThePicture) {
  std::mutex m;
  std::set<std::thread::id> threads;
  const EngineMaker make = [&](Languages) { return std::make_unique<BarEngine>(m, threads); };
  const std::atomic<bool> cancel{false};
  // Bars 14 rows tall (enlarged 3 times for the engine) at rows 10, 40 and 70.
  const std::vector<Line> lines = ReadLines(Bars(14, {10, 40, 70}, 100), make, 3, cancel);
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].box, (Rect{5, 10 + 30 * int(i), 35, 24 + 30 * int(i)})) << i;
  EXPECT_EQ(threads.size(), 3u);
}

TEST(ReadLines, LinesOfLatinScriptAreReadAgainInEnglishByTheBandsThatHaveThem) {
  // Bars 14 rows tall: wide (Chinese) ones at rows 10 and 70, a narrow (Latin) one at row 40;
  // with two engines, the first band holds the first two, the second the last one.
  Bitmap picture(40, 100, 32);
  for (const Rect& bar : {Rect{5, 10, 35, 24}, Rect{5, 40, 15, 54}, Rect{5, 70, 35, 84}})
    Fill(picture, bar, 0x000000);
  std::mutex m;
  std::set<std::thread::id> threads;
  std::vector<int> englishHeights;
  int chinese = 0;
  const EngineMaker make = [&](Languages languages) {
    const std::lock_guard<std::mutex> lock(m);
    if (languages == Languages::kChinese) ++chinese;
    std::vector<int>* heights = languages == Languages::kEnglish ? &englishHeights : nullptr;
    return std::make_unique<BarEngine>(m, threads, languages, heights);
  };
  const std::atomic<bool> cancel{false};
  const std::vector<Line> lines = ReadLines(picture, make, 2, cancel);
  EXPECT_EQ(JoinLines(lines), "中文\r\nenglish\r\n中文");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].box, (Rect{5, 40, 15, 54}));  // in the picture's pixels, as the others
  EXPECT_EQ(chinese, 2);
  // One English engine, for the first band, which read the Latin line's 14 rows alone
  // (enlarged twice, with a margin of 16 rows above and below).
  EXPECT_EQ(englishHeights, std::vector<int>{14 * 2 + 2 * 16});
}

TEST(ReadLines, TwoLatinLinesInOneRunOfInkKeepTheirFirstReadings) {
  // Two narrow bars with a row of faint ink between them: one run of ink rows, two lines.
  Bitmap picture(40, 60, 32);
  Fill(picture, {5, 20, 15, 30}, 0x000000);
  Fill(picture, {5, 30, 15, 31}, 0xA0A0A0);
  Fill(picture, {5, 31, 15, 41}, 0x000000);
  std::mutex m;
  std::set<std::thread::id> threads;
  const EngineMaker make = [&](Languages languages) {
    return std::make_unique<BarEngine>(m, threads, languages);
  };
  const std::atomic<bool> cancel{false};
  EXPECT_EQ(JoinLines(ReadLines(picture, make, 1, cancel)), "bar\r\nbar");
}

TEST(ReadLines, NothingForABlankPictureOrACancelledReading) {
  int made = 0;
  std::mutex m;
  std::set<std::thread::id> threads;
  const EngineMaker make = [&](Languages) {
    ++made;
    return std::make_unique<BarEngine>(m, threads);
  };
  const std::atomic<bool> go{false}, cancelled{true};
  EXPECT_TRUE(ReadLines(Bitmap(30, 30), make, 4, go).empty());
  EXPECT_TRUE(ReadLines(Bitmap(), make, 4, go).empty());
  EXPECT_TRUE(ReadLines(Bars(14, {10}, 40), make, 4, cancelled).empty());
  EXPECT_EQ(made, 0);  // no engine is made for nothing
}

// An engine that waits until the reading is cancelled.
class StuckEngine : public Engine {
 public:
  std::vector<Line> Read(const GreyPicture&, const std::atomic<bool>& cancel) override {
    while (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {{{{"late", {0, 0, 10, 10}, false}}, {0, 0, 10, 10}, {}}};
  }
};

TEST(BackgroundReading, TellsWhenTheTextIsThereAndNotAfterACancel) {
  std::mutex m;
  std::condition_variable told;
  bool finished = false;
  std::set<std::thread::id> threads;
  {
    BackgroundReading reading(
        Bars(14, {10, 40}, 70),
        [&](Languages) { return std::make_unique<BarEngine>(m, threads); }, 2, [&] {
          const std::lock_guard<std::mutex> lock(m);
          finished = true;
          told.notify_all();
        });
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }));
    lock.unlock();
    EXPECT_TRUE(reading.Done());
    EXPECT_EQ(reading.Text(), std::optional<std::string>("中文\r\n中文"));
  }
  bool called = false;
  {
    BackgroundReading reading(
        Bars(14, {10}, 40), [](Languages) { return std::make_unique<StuckEngine>(); }, 1,
        [&] { called = true; });
    reading.Cancel();
  }  // waits for the thread, which the cancel ended
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace capzelt::ocr
