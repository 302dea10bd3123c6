#include "ocr/tesseract_engine.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <mutex>

#include "ocr/language_data.h"

namespace capzelt::ocr {

namespace {

// Engines alive; the last one to go empties the engine's cache of word lists (shared by the
// engines of a reading, kept for the process's life otherwise: some 40 MB).
std::mutex g_liveMutex;
int g_live = 0;

class TesseractEngine : public Engine {
 public:
  TesseractEngine() {
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    ++g_live;
  }
  ~TesseractEngine() override {
    api_.End();
    const std::lock_guard<std::mutex> lock(g_liveMutex);
    if (--g_live == 0) tesseract::TessBaseAPI::ClearPersistentCache();
  }

  bool Init(Languages languages) {
    return api_.Init(kDataPath, 0, languages == Languages::kEnglish ? kEnglish : kChinese,
                     tesseract::OEM_LSTM_ONLY, nullptr, 0, nullptr, nullptr, false,
                     ReadBuiltInFile) == 0;
  }

  std::vector<Line> Read(const GreyPicture& picture, const std::atomic<bool>& cancel) override {
    // One block of lines: the automatic layout would read a table column by column.
    api_.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    api_.SetImage(picture.pixels.data(), picture.width, picture.height, 1, picture.width);
    api_.SetSourceResolution(300);  // the prepared lines are as tall as a page's at 300 dpi
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = [](void* flag, int) { return bool(*static_cast<const std::atomic<bool>*>(flag)); };
    monitor.cancel_this = const_cast<std::atomic<bool>*>(&cancel);
    std::vector<Line> lines;
    if (api_.Recognize(&monitor) != 0 || cancel) return lines;
    const std::unique_ptr<tesseract::ResultIterator> it(api_.GetIterator());
    if (!it || it->Empty(tesseract::RIL_WORD)) return lines;
    do {
      if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || lines.empty()) lines.emplace_back();
      Word w;
      const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
      if (text) w.text = text.get();
      w.spaceBefore = it->BlanksBeforeWord() > 0;
      w.confidence = it->Confidence(tesseract::RIL_WORD);
      it->BoundingBox(tesseract::RIL_WORD, &w.box.left, &w.box.top, &w.box.right, &w.box.bottom);
      if (w.text.empty()) continue;
      Line& line = lines.back();
      line.box = line.words.empty()
                     ? w.box
                     : Rect{std::min(line.box.left, w.box.left), std::min(line.box.top, w.box.top),
                            std::max(line.box.right, w.box.right),
                            std::max(line.box.bottom, w.box.bottom)};
      line.words.push_back(std::move(w));
    } while (it->Next(tesseract::RIL_WORD));
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const Line& l) { return l.words.empty(); }),
                lines.end());
    return lines;
  }

 private:
  tesseract::TessBaseAPI api_;
};

}  // namespace

std::unique_ptr<Engine> MakeTesseractEngine(Languages languages) {
  // Leptonica would write its warnings to a console the program does not have.
  static std::once_flag quiet;
  std::call_once(quiet, [] { setMsgSeverity(L_SEVERITY_NONE); });
  auto engine = std::make_unique<TesseractEngine>();
  if (!engine->Init(languages)) return nullptr;
  return engine;
}

}  // namespace capzelt::ocr
