#pragma once
// The engine: Tesseract's LSTM recognizer with the built-in Chinese and English data.
#include <memory>

#include "ocr/reading.h"

namespace capzelt::ocr {

// A new engine with the data of `languages` loaded; null when the engine refuses its data.
std::unique_ptr<Engine> MakeTesseractEngine(Languages languages);

}  // namespace capzelt::ocr
