/*
 * Lays out the 40-byte info header and, for paletted depths, the colour table right behind it.
 * Both functions take the table's length from the same helper, so a buffer of DibHeaderSize bytes
 * is exactly what WriteDibHeader fills when given the same depth.
 */
#include "image/dib_header.h"

#include <cstring>

#include "image/pixel_rows.h"

namespace capzelt {
namespace {

constexpr size_t kInfoHeaderSize = 40;

size_t ColourTableEntries(int bitsPerPixel) {
  // Depths 1, 4 and 8 give 2, 16 and 256 entries, hence headers of 48, 104 and 1064 bytes.
  return bitsPerPixel <= 8 ? size_t(1) << bitsPerPixel : 0;
}

}  // namespace

size_t DibHeaderSize(int bitsPerPixel) {
  return kInfoHeaderSize + 4 * ColourTableEntries(bitsPerPixel);
}

void WriteDibHeader(const Bitmap& bitmap, int bitsPerPixel, uint8_t* out) {
  const size_t entries = ColourTableEntries(bitsPerPixel);
  std::memset(out, 0, kInfoHeaderSize);  // compression BI_RGB, resolutions, important colours
  PutLittleEndian32(out, uint32_t(kInfoHeaderSize));
  PutLittleEndian32(out + 4, uint32_t(bitmap.width));
  PutLittleEndian32(out + 8, uint32_t(bitmap.height));  // positive: bottom row first
  PutLittleEndian16(out + 12, 1);                       // planes
  PutLittleEndian16(out + 14, uint32_t(bitsPerPixel));
  PutLittleEndian32(out + 20, uint32_t(DibImageSize(bitmap, bitsPerPixel)));
  PutLittleEndian32(out + 32, uint32_t(entries));  // colours used
  for (size_t i = 0; i < entries; ++i) {
    const PaletteEntry e = pixel_rows::PaletteAt(bitmap, int(i));
    uint8_t* q = out + kInfoHeaderSize + 4 * i;
    q[0] = e.blue;
    q[1] = e.green;
    q[2] = e.red;
    // The memset covers only the info header, so each entry's reserved byte is cleared here.
    q[3] = 0;
  }
}

}  // namespace capzelt
