// ParseIniInteger on arbitrary text, checked against the independent reading in
// ini_reference.h: an accepted text gives its value whatever the default, a rejected one gives
// the default. Every value the program writes (std::to_string) reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "ini_reference.h"
#include "settings/settings.h"

namespace {

// Two defaults, so that a rejected text cannot pass by chance by giving the same number.
constexpr int32_t kDefaults[] = {-559038737, 0x13572468};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> expected = fuzzref::ReferenceIniInteger(text);
  for (int32_t def : kDefaults) {
    const int32_t got = capzelt::ParseIniInteger(text, def);
    if (expected) {
      FUZZ_CHECK(got == *expected, "text \"%s\": got %d, the grammar gives %d",
                 Printable(text).c_str(), got, *expected);
    } else {
      FUZZ_CHECK(got == def, "text \"%s\": got %d, the grammar rejects it (default %d)",
                 Printable(text).c_str(), got, def);
    }
  }

  // Round trip of what WriteSettings stores.
  if (size >= 4) {
    int32_t v;
    std::memcpy(&v, data, 4);
    const std::string written = std::to_string(v);
    FUZZ_CHECK(capzelt::ParseIniInteger(written, v ^ 1) == v, "\"%s\" does not read back",
               written.c_str());
  }
  return 0;
}
