#pragma once
// The header that BMP files and the clipboard's bitmap form (CF_DIB) share: a
// BITMAPINFOHEADER for rows stored bottom-up without compression, then, for 8 bits per pixel
// or fewer, the colour table. Written byte by byte, little-endian, whatever the host.
#include <cstddef>
#include <cstdint>

#include "image/bitmap.h"

namespace capzelt {

inline void PutLittleEndian16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void PutLittleEndian32(uint8_t* p, uint32_t v) {
  PutLittleEndian16(p, v);
  PutLittleEndian16(p + 2, v >> 16);
}

// Bytes of the header for a picture stored with `bitsPerPixel` bits.
size_t DibHeaderSize(int bitsPerPixel);

// Bytes of the rows, each filled to a multiple of four.
inline size_t DibImageSize(const Bitmap& bitmap, int bitsPerPixel) {
  return Bitmap::StrideFor(bitmap.width, bitsPerPixel) * size_t(bitmap.height);
}

// Writes DibHeaderSize(bitsPerPixel) bytes: the bitmap's size, and its palette as the colour
// table (black where the palette is short). The caller has checked that the sizes fit 32 bits.
void WriteDibHeader(const Bitmap& bitmap, int bitsPerPixel, uint8_t* out);

}  // namespace capzelt
