#pragma once
// The engine's language data, built into the program so that it stays one file, and the
// engine's file reader that serves it under a fixed folder: nothing on the disk and no
// environment variable (TESSDATA_PREFIX) changes what the engine reads.
#include <string_view>
#include <vector>

namespace capzelt::ocr {

// The folder the engine is told its data lies in, and the languages it reads: Chinese (with the
// Latin words of mixed text) or English (lines of Latin script). Chinese alone reads Chinese
// and mixed lines better than with English beside it, which the engine then tries on a line
// whose Chinese reading it finds doubtful and takes too often (bench/ocr/accuracy.py).
inline constexpr char kDataPath[] = "/capzelt/tessdata/";
inline constexpr char kChinese[] = "chi_sim";
inline constexpr char kEnglish[] = "eng";

// The built-in data of `name` ("chi_sim.traineddata", say); empty for any other name.
std::string_view BuiltInFile(std::string_view name);
// The engine's file reader: the built-in file of that name under kDataPath, else false.
bool ReadBuiltInFile(const char* path, std::vector<char>* data);

}  // namespace capzelt::ocr
