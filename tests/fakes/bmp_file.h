#pragma once
// Reads back the BMP files the captures write (uncompressed, 32 bits per pixel): enough to check
// sizes and pixels, independent of the writer.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace capzelt::test {

struct BmpFile {
  explicit BmpFile(std::string bytes) : data(std::move(bytes)) {
    if (data.size() < 54 || data.compare(0, 2, "BM") != 0) return;
    offset = Get32(10);
    width = int32_t(Get32(18));
    height = int32_t(Get32(22));
    bitsPerPixel = int(Get32(28) & 0xFFFF);
    valid = bitsPerPixel == 32 &&
            data.size() >= offset + size_t(width) * 4 * size_t(height < 0 ? -height : height);
  }
  // Blue, green, red of pixel (x, y), y from the top; 0xBBGGRR.
  uint32_t Pixel(int x, int y) const {
    const int row = height > 0 ? height - 1 - y : y;
    const auto* p =
        reinterpret_cast<const uint8_t*>(data.data()) + offset + (size_t(row) * width + x) * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }

  std::string data;
  size_t offset = 0;
  int width = 0, height = 0, bitsPerPixel = 0;
  bool valid = false;

 private:
  uint32_t Get32(size_t at) const {
    uint32_t v;
    std::memcpy(&v, data.data() + at, 4);
    return v;
  }
};

// The fake screen's pixel (x, y) (colour x, y, x ^ y) as BmpFile::Pixel gives it.
inline uint32_t FakeScreenPixel(int x, int y) {
  return uint32_t(uint8_t(x ^ y)) << 16 | uint32_t(uint8_t(y)) << 8 | uint8_t(x);
}
inline constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace capzelt::test
