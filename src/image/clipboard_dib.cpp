/*
 * Packs a bitmap as a 24-bit DIB in two calls: PackedDibSize gives the byte count, or 0 for
 * refusal, and WritePackedDib fills a buffer of that size.
 */
#include "image/clipboard_dib.h"

#include <cstring>
#include <limits>
#include <utility>

#include "image/dib_header.h"
#include "image/pixel_rows.h"

namespace capzelt {

size_t PackedDibSize(const Bitmap& bitmap) {
  if (!pixel_rows::Encodable(bitmap)) return 0;
  const size_t imageSize = DibImageSize(bitmap, 24);
  // Subtracting keeps the test itself from overflowing.
  if (imageSize > std::numeric_limits<uint32_t>::max() - DibHeaderSize(24)) return 0;
  return DibHeaderSize(24) + imageSize;
}

void WritePackedDib(const Bitmap& bitmap, uint8_t* out) {
  const size_t stride = Bitmap::StrideFor(bitmap.width, 24);
  WriteDibHeader(bitmap, 24, out);
  uint8_t* pixels = out + DibHeaderSize(24);

  const pixel_rows::RgbRows rows(bitmap);
  const size_t used = size_t(bitmap.width) * 3;
  for (int y = 0; y < bitmap.height; ++y) {
    // Height 3 sends source row 0 to row 2.
    uint8_t* row = pixels + size_t(bitmap.height - 1 - y) * stride;
    rows.Convert(y, row);
    for (size_t x = 0; x < used; x += 3) std::swap(row[x], row[x + 2]);
    // Width 5 uses 15 of 16 bytes.
    std::memset(row + used, 0, stride - used);
  }
}

}  // namespace capzelt
