#include "ocr/language_data.h"

#include <cstring>

// The files go into the read-only data as they are (the assembler's .incbin): their pages are
// read from the program's file only when an engine is made, so they cost nothing at start-up.
// TESSDATA_DIR names the folder of Debian's tesseract-ocr-chi-sim and tesseract-ocr-eng.
#define CAPZELT_STRING2(x) #x
#define CAPZELT_STRING(x) CAPZELT_STRING2(x)
#define CAPZELT_SYMBOL(name) CAPZELT_STRING(__USER_LABEL_PREFIX__) #name
#ifdef _WIN32
#define CAPZELT_RODATA ".section .rdata,\"dr\"\n"
#else
#define CAPZELT_RODATA ".section .rodata\n"
#endif
#define CAPZELT_EMBED(name, file)                                              \
  __asm__(CAPZELT_RODATA ".balign 16\n"                                        \
          ".globl " CAPZELT_SYMBOL(name##_begin) "\n"                          \
          CAPZELT_SYMBOL(name##_begin) ":\n"                                   \
          ".incbin \"" TESSDATA_DIR "/" file "\"\n"                            \
          ".globl " CAPZELT_SYMBOL(name##_end) "\n"                            \
          CAPZELT_SYMBOL(name##_end) ":\n"                                     \
          ".text\n");                                                           \
  extern "C" const char name##_begin[], name##_end[];

CAPZELT_EMBED(capzelt_chi_sim, "chi_sim.traineddata")
CAPZELT_EMBED(capzelt_eng, "eng.traineddata")

namespace capzelt::ocr {

std::string_view BuiltInFile(std::string_view name) {
  if (name == "chi_sim.traineddata")
    return {capzelt_chi_sim_begin, size_t(capzelt_chi_sim_end - capzelt_chi_sim_begin)};
  if (name == "eng.traineddata")
    return {capzelt_eng_begin, size_t(capzelt_eng_end - capzelt_eng_begin)};
  return {};
}

bool ReadBuiltInFile(const char* path, std::vector<char>* data) {
  const std::string_view p(path);
  const std::string_view folder(kDataPath);
  if (p.substr(0, folder.size()) != folder) return false;
  const std::string_view file = BuiltInFile(p.substr(folder.size()));
  if (file.empty()) return false;
  data->assign(file.begin(), file.end());
  return true;
}

}  // namespace capzelt::ocr
