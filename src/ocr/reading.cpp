#include "ocr/reading.h"

#include <algorithm>

#include "ocr/bands.h"

namespace capzelt::ocr {

namespace {

// Blank pixels around each band, enlarged: the engine finds no line that touches the border.
constexpr int kMargin = 16;

Rect Unscaled(const Rect& r, int scale, int left, int top) {
  auto back = [&](int v) { return (v - kMargin) / scale; };
  return {back(r.left) + left, back(r.top) + top, back(r.right + scale - 1) + left,
          back(r.bottom + scale - 1) + top};
}

// The lines `engine` reads in rows [top, bottom), boxes in the picture's pixels.
std::vector<Line> ReadRows(Engine& engine, const GreyPicture& grey, int top, int bottom,
                           Columns columns, int scale, const std::atomic<bool>& cancel) {
  std::vector<Line> lines =
      engine.Read(PrepareBand(grey, top, bottom, columns, scale, kMargin), cancel);
  for (Line& line : lines) {
    line.box = Unscaled(line.box, scale, columns.first, top);
    for (Word& w : line.words) w.box = Unscaled(w.box, scale, columns.first, top);
  }
  return lines;
}

// The rows [top, bottom) of the run of ink rows that the middle of `box` lies in (the box may
// reach into the lines beside it).
std::pair<int, int> InkRun(const std::vector<bool>& ink, const Rect& box) {
  int top = std::clamp((box.top + box.bottom) / 2, 0, int(ink.size()) - 1);
  int bottom = top;
  while (top > 0 && ink[size_t(top - 1)]) --top;
  while (bottom < int(ink.size()) && ink[size_t(bottom)]) ++bottom;
  return {top, bottom};
}

}  // namespace

std::vector<Line> ReadLines(const Bitmap& picture, const EngineMaker& make, int engines,
                            const std::atomic<bool>& cancel) {
  const GreyPicture grey = ToGrey(picture);
  if (grey.pixels.empty()) return {};
  const uint8_t background = Background(grey);
  const std::vector<bool> ink = InkRows(grey, background);
  const int runHeight = TypicalRunHeight(ink);
  const int scale = ScaleFor(runHeight);
  const std::vector<Band> bands = SplitIntoBands(ink, engines);
  const Columns columns = TextColumns(grey, background);
  std::vector<std::vector<Line>> read(bands.size());
  auto readBand = [&](size_t i) {
    if (cancel) return;
    std::unique_ptr<Engine> chinese = make(Languages::kChinese);
    if (!chinese || cancel) return;
    read[i] = ReadRows(*chinese, grey, bands[i].top, bands[i].bottom, columns, scale, cancel);
    chinese.reset();  // first: one engine per band at a time, and its memory the next one's
    // Its lines of Latin script again, each on its own run of ink rows, by an English engine of
    // the band's own, made only for a band that has such lines. A run that holds more than one
    // line (lines too close for a blank row between them) keeps the Chinese reading: each of
    // its lines would get the run's whole text.
    std::unique_ptr<Engine> english;
    for (Line& line : read[i]) {
      if (cancel || !LatinLine(line)) continue;
      if (!english && !(english = make(Languages::kEnglish))) return;
      const auto [top, bottom] = InkRun(ink, line.box);
      std::vector<Line> again = ReadRows(*english, grey, top, bottom, columns, scale, cancel);
      if (again.size() == 1 && TakeEnglishReading(line, again[0])) line = std::move(again[0]);
    }
  };
  // The first band on this thread; each other on its own.
  std::vector<std::thread> threads;
  for (size_t i = 1; i < bands.size(); ++i) threads.emplace_back(readBand, i);
  if (!bands.empty()) readBand(0);
  for (std::thread& t : threads) t.join();
  std::vector<Line> lines;
  if (cancel) return lines;
  for (std::vector<Line>& band : read)
    for (Line& line : band) {
      // A table's columns stand further apart than three quarters of a line's height; words
      // no more than two spaces.
      const auto [top, bottom] = InkRun(ink, line.box);
      line.columnGaps = ColumnGaps(grey, background, top, bottom, std::max(2, runHeight * 3 / 4));
      lines.push_back(std::move(line));
    }
  return lines;
}

BackgroundReading::BackgroundReading(Bitmap picture, EngineMaker make, int engines,
                                     std::function<void()> finished)
    : finished_(std::move(finished)),
      thread_([this, picture = std::move(picture), make = std::move(make), engines]() mutable {
        std::string text = JoinLines(ReadLines(picture, make, engines, cancel_));
        picture = Bitmap();
        // Under the lock, so that once Cancel has returned it has run or never will.
        const std::lock_guard<std::mutex> lock(mutex_);
        text_ = std::move(text);
        if (!cancel_ && finished_) finished_();
      }) {}

BackgroundReading::~BackgroundReading() {
  Cancel();
  thread_.join();
}

void BackgroundReading::Cancel() {
  const std::lock_guard<std::mutex> lock(mutex_);
  cancel_ = true;
  finished_ = nullptr;
}

bool BackgroundReading::Done() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return text_.has_value();
}

std::optional<std::string> BackgroundReading::Text() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

}  // namespace capzelt::ocr
