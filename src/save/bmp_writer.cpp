// BMP files: BITMAPFILEHEADER, BITMAPINFOHEADER, the colour table of a paletted bitmap, then
// the rows bottom-up, each filled with zero bytes to a multiple of four.
//
// Rows are gathered in a block buffer of about 256 KiB and written block by block. The fourth
// byte of a 32-bit pixel goes out as 0, and bits or bytes past the last pixel of a row as 0.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "save/image_writers.h"
#include "image/pixel_rows.h"

namespace capzelt {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kBlockSize = 256 * 1024;

// Keeps the blue, green and red bytes of a 32-bit pixel loaded as one word in memory order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr uint32_t kColourBytes = 0xFFFFFF00u;
#else
constexpr uint32_t kColourBytes = 0x00FFFFFFu;
#endif

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Blue, green, red kept, the unused fourth byte cleared.
void CopyBgrx32(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    uint32_t v;
    std::memcpy(&v, src + 4 * x, 4);
    v &= kColourBytes;
    std::memcpy(dst + 4 * x, &v, 4);
  }
}

// One row as the file stores it: `stride` bytes.
void CopyRow(const Bitmap& bitmap, const uint8_t* src, uint8_t* dst, size_t stride) {
  const int bpp = bitmap.bitsPerPixel;
  size_t used;
  if (bpp == 32) {
    CopyBgrx32(src, dst, size_t(bitmap.width));
    used = size_t(bitmap.width) * 4;
  } else if (bpp <= 8) {
    pixel_rows::CopyIndexRow(src, dst, bitmap.width, bpp);
    used = pixel_rows::PackedRowBytes(bitmap.width, bpp);
  } else {
    used = pixel_rows::PackedRowBytes(bitmap.width, bpp);
    std::memcpy(dst, src, used);
  }
  std::memset(dst + used, 0, stride - used);
}

bool WriteBitmapFile(const Bitmap& bitmap, platform::OutputFile& out) {
  const int bpp = bitmap.bitsPerPixel;
  const size_t stride = bitmap.Stride();
  const size_t tableEntries = bpp <= 8 ? size_t(1) << bpp : 0;
  const size_t headerSize = kFileHeaderSize + kInfoHeaderSize + 4 * tableEntries;
  const size_t imageSize = stride * size_t(bitmap.height);
  if (imageSize > std::numeric_limits<uint32_t>::max() - headerSize) return false;

  const size_t rowsPerBlock = stride >= kBlockSize ? 1 : kBlockSize / stride;
  const size_t capacity = headerSize + rowsPerBlock * stride;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
  if (!buffer) return false;
  uint8_t* p = buffer.get();

  std::memset(p, 0, headerSize);
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, uint32_t(headerSize + imageSize));  // file size; reserved words stay 0
  Put32(p + 10, uint32_t(headerSize));             // offset of the pixels
  uint8_t* info = p + kFileHeaderSize;
  Put32(info, uint32_t(kInfoHeaderSize));
  Put32(info + 4, uint32_t(bitmap.width));
  Put32(info + 8, uint32_t(bitmap.height));  // positive: bottom row first
  Put16(info + 12, 1);                       // planes
  Put16(info + 14, uint32_t(bpp));
  // compression BI_RGB (0)
  Put32(info + 20, uint32_t(imageSize));
  // resolutions 0
  Put32(info + 32, uint32_t(tableEntries));  // colours used; important colours 0
  for (size_t i = 0; i < tableEntries; ++i) {
    const PaletteEntry e = pixel_rows::PaletteAt(bitmap, int(i));
    uint8_t* q = info + kInfoHeaderSize + 4 * i;
    q[0] = e.blue;
    q[1] = e.green;
    q[2] = e.red;
    q[3] = 0;
  }

  size_t used = headerSize;
  for (int y = bitmap.height - 1; y >= 0; --y) {
    if (capacity - used < stride) {
      if (!out.Write(p, used)) return false;
      used = 0;
    }
    CopyRow(bitmap, bitmap.Row(y), p + used, stride);
    used += stride;
  }
  return out.Write(p, used);
}

}  // namespace

bool WriteBmp(const Bitmap& bitmap, platform::OutputFile& out) {
  if (!pixel_rows::Encodable(bitmap)) return false;
  try {
    return WriteBitmapFile(bitmap, out);
  } catch (...) {  // from the output file: still a failed write
    return false;
  }
}

}  // namespace capzelt
