#include "ocr/reading.h"

#include <gtest/gtest.h>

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
// threads it ran on.
class BarEngine : public Engine {
 public:
  explicit BarEngine(std::mutex& m, std::set<std::thread::id>& threads) : m_(m), threads_(threads) {}
  std::vector<Line> Read(const GreyPicture& p, const std::atomic<bool>&) override {
    {
      const std::lock_guard<std::mutex> lock(m_);
      threads_.insert(std::this_thread::get_id());
    }
    std::vector<Line> lines;
    for (int y = 0; y < p.height; ++y) {
      const bool dark = p.Row(y)[p.width / 2] < 128;
      const bool above = y > 0 && p.Row(y - 1)[p.width / 2] < 128;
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
    }
    return lines;
  }

 private:
  std::mutex& m_;
  std::set<std::thread::id>& threads_;
};

TEST(ReadLines, BandsAreReadOnThreadsOfTheirOwnAndBoxesComeBackInThePicture) {
  std::mutex m;
  std::set<std::thread::id> threads;
  const EngineMaker make = [&] { return std::make_unique<BarEngine>(m, threads); };
  const std::atomic<bool> cancel{false};
  // Bars 14 rows tall (enlarged 3 times for the engine) at rows 10, 40 and 70.
  const std::vector<Line> lines = ReadLines(Bars(14, {10, 40, 70}, 100), make, 3, cancel);
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].box, (Rect{5, 10 + 30 * int(i), 35, 24 + 30 * int(i)})) << i;
  EXPECT_EQ(threads.size(), 3u);
}

TEST(ReadLines, NothingForABlankPictureOrACancelledReading) {
  int made = 0;
  std::mutex m;
  std::set<std::thread::id> threads;
  const EngineMaker make = [&] {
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
        Bars(14, {10, 40}, 70), [&] { return std::make_unique<BarEngine>(m, threads); }, 2, [&] {
          const std::lock_guard<std::mutex> lock(m);
          finished = true;
          told.notify_all();
        });
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }));
    lock.unlock();
    EXPECT_TRUE(reading.Done());
    EXPECT_EQ(reading.Text(), std::optional<std::string>("bar\r\nbar"));
  }
  bool called = false;
  {
    BackgroundReading reading(
        Bars(14, {10}, 40), [] { return std::make_unique<StuckEngine>(); }, 1,
        [&] { called = true; });
    reading.Cancel();
  }  // waits for the thread, which the cancel ended
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace capzelt::ocr
