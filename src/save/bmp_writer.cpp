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
#include "image/dib_header.h"
#include "image/pixel_rows.h"

namespace capzelt {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kBlockSize = 256 * 1024;

// Keeps the blue, green and red bytes of a 32-bit pixel loaded as one word in memory order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr uint32_t kColourBytes = 0xFFFFFF00u;
#else
constexpr uint32_t kColourBytes = 0x00FFFFFFu;
#endif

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
  const size_t stride = bitmap.Stride();
  const size_t headerSize = kFileHeaderSize + DibHeaderSize(bitmap.bitsPerPixel);
  const size_t imageSize = DibImageSize(bitmap, bitmap.bitsPerPixel);
  if (imageSize > std::numeric_limits<uint32_t>::max() - headerSize) return false;

  const size_t rowsPerBlock = stride >= kBlockSize ? 1 : kBlockSize / stride;
  const size_t capacity = headerSize + rowsPerBlock * stride;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
  if (!buffer) return false;
  uint8_t* p = buffer.get();

  std::memset(p, 0, kFileHeaderSize);
  p[0] = 'B';
  p[1] = 'M';
  PutLittleEndian32(p + 2, uint32_t(headerSize + imageSize));  // file size; reserved words 0
  PutLittleEndian32(p + 10, uint32_t(headerSize));             // offset of the pixels
  WriteDibHeader(bitmap, bitmap.bitsPerPixel, p + kFileHeaderSize);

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
