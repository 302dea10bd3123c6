#pragma once
// Reading the text in a picture: an engine behind a small interface (a prepared picture in,
// lines with their boxes out), the picture split into bands read by engines of their own on
// threads of their own, and a reading that runs on its own thread while a window waits.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "image/bitmap.h"
#include "ocr/prepare.h"
#include "ocr/text.h"

namespace capzelt::ocr {

class Engine {
 public:
  virtual ~Engine() = default;
  // The lines of `picture` (dark text on light), top to bottom, boxes in its pixels; stops early
  // with what it has when `cancel` becomes true.
  virtual std::vector<Line> Read(const GreyPicture& picture, const std::atomic<bool>& cancel) = 0;
};
// The language data an engine reads with. Chinese reads Chinese and the Latin words of mixed
// lines, but runs the words of a line of Latin script together (`brownfoxjumps`) and ends it
// with `，`: a line it reads without Chinese is read again in English (LatinLine, text.h).
enum class Languages { kChinese, kEnglish };
// Makes an engine; called on the thread that will use it (an engine is one thread's).
using EngineMaker = std::function<std::unique_ptr<Engine>(Languages)>;

// The engines a reading uses on a machine of `cores` cores: one per core, at most six (each
// holds the language data and its bands, some 60 MB at the peak); an 800 x 600 selection of
// text has lines for six, and more gain little (bench/ocr/accuracy.py).
inline int EnginesFor(unsigned cores) { return int(cores < 1 ? 1 : cores > 6 ? 6 : cores); }

// The lines of `picture`, boxes in its pixels, read by up to `engines` engines at once; none
// when the picture shows no text or the reading was cancelled.
std::vector<Line> ReadLines(const Bitmap& picture, const EngineMaker& make, int engines,
                            const std::atomic<bool>& cancel);

// One picture read on a thread of its own. `finished` runs on that thread once the text is
// there, unless the reading was cancelled first; it must not wait for the reading's owner.
class BackgroundReading {
 public:
  BackgroundReading(Bitmap picture, EngineMaker make, int engines,
                    std::function<void()> finished);
  // Cancels and waits for the thread.
  ~BackgroundReading();
  BackgroundReading(const BackgroundReading&) = delete;
  BackgroundReading& operator=(const BackgroundReading&) = delete;

  // After it, `finished` does not run; the thread ends soon after (the engine stops between
  // words).
  void Cancel();
  bool Done() const;
  // Once done: the text (empty when there was none).
  std::optional<std::string> Text() const;

 private:
  std::atomic<bool> cancel_{false};
  mutable std::mutex mutex_;
  std::optional<std::string> text_;
  std::function<void()> finished_;
  std::thread thread_;  // last: it uses the others
};

}  // namespace capzelt::ocr
