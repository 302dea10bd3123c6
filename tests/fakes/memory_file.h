#pragma once
// An output file in memory: keeps what was written and counts the writes. With `failFrom` set,
// that write (0 is the first) and every later one are refused and keep nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_system.h"

namespace capzelt::test {

class MemoryFile : public platform::OutputFile {
 public:
  MemoryFile() = default;
  explicit MemoryFile(int failFrom) : failFrom_(failFrom) {}

  bool Write(const void* data, size_t size) override {
    const int index = writes++;
    if (failFrom_ >= 0 && index >= failFrom_) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return true;
  }
  bool Close() override {
    closed = true;
    return true;
  }

  std::vector<uint8_t> bytes;
  int writes = 0;
  bool closed = false;

 private:
  int failFrom_ = -1;
};

}  // namespace capzelt::test
