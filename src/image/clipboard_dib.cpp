#include "image/clipboard_dib.h"

#include <cstring>
#include <limits>
#include <utility>

#include "image/pixel_rows.h"

namespace capzelt {

namespace {

constexpr size_t kInfoHeaderSize = 40;

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

size_t PackedDibSize(const Bitmap& bitmap) {
  if (!pixel_rows::Encodable(bitmap)) return 0;
  const size_t imageSize = Bitmap::StrideFor(bitmap.width, 24) * size_t(bitmap.height);
  if (imageSize > std::numeric_limits<uint32_t>::max() - kInfoHeaderSize) return 0;
  return kInfoHeaderSize + imageSize;
}

void WritePackedDib(const Bitmap& bitmap, uint8_t* out) {
  const size_t stride = Bitmap::StrideFor(bitmap.width, 24);
  std::memset(out, 0, kInfoHeaderSize);
  Put32(out, uint32_t(kInfoHeaderSize));     // biSize
  Put32(out + 4, uint32_t(bitmap.width));    // biWidth
  Put32(out + 8, uint32_t(bitmap.height));   // biHeight: positive, rows bottom-up
  out[12] = 1;                               // biPlanes
  out[14] = 24;                              // biBitCount; biCompression 0 is BI_RGB
  Put32(out + 20, uint32_t(stride * size_t(bitmap.height)));  // biSizeImage

  const pixel_rows::RgbRows rows(bitmap);
  const size_t used = size_t(bitmap.width) * 3;
  for (int y = 0; y < bitmap.height; ++y) {
    uint8_t* row = out + kInfoHeaderSize + size_t(bitmap.height - 1 - y) * stride;
    rows.Convert(y, row);
    for (size_t x = 0; x < used; x += 3) std::swap(row[x], row[x + 2]);
    std::memset(row + used, 0, stride - used);
  }
}

}  // namespace capzelt
