// The three picture writers on small bitmaps of every supported depth, built from the input:
//
//   byte 0   bits 0-2 depth (1, 4, 8, 16, 24, 32, taken modulo 6), bit 3 one colour throughout,
//            bits 4-5 the write the file refuses in the failure run (0-3)
//   byte 1   width - 1 (modulo 64)       byte 2   height - 1 (modulo 64)
//   byte 3   palette entries (paletted depths: none, some, all, a few more than the depth needs)
//   byte 4   bits 0-2 PNG pieces - 1, bit 3 all pieces on one thread rather than one each
//   then     4 bytes per palette entry (blue, green, red, unused), then the pixel rows, stride
//            fill included; when the input runs out, a generator seeded by it goes on.
//
// Every file is read back independently of the writers: PNG by libpng (exact palette, indexes
// and colours), BMP by the reader below, written from the BMP layout (headers, colour table,
// bottom-up rows, zero fill, fourth byte of 32-bit pixels 0), JPEG by libjpeg (size, and the
// colour when the bitmap has only one). Leftovers in the bitmap (stride fill, bits past the
// last pixel, the unused byte of 32-bit pixels and bit 15 of 16-bit ones, bytes past the last
// row) never change a PNG or JPEG file. A PNG in pieces is at most 0.5 % and 64 bytes per piece
// larger than the single stream, and the same with any number of threads. A refused write makes
// the writer fail, and bitmaps that cannot be encoded are refused.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "fakes/memory_file.h"
#include "fuzz_check.h"
#include "image/bitmap.h"
#include "save/image_writers.h"

namespace {

using capzelt::Bitmap;
using capzelt::PaletteEntry;
using capzelt::test::MemoryFile;
using Bytes = std::vector<uint8_t>;

constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
constexpr int kMaxSide = 64;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The fuzzer's bytes, then a linear congruential generator seeded by them.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {
    for (size_t i = 0; i < size; ++i) state_ = state_ * 31 + data[i];
  }
  uint8_t Byte() {
    if (pos_ < size_) return data_[pos_++];
    state_ = state_ * 1103515245u + 12345u;
    return uint8_t(state_ >> 16);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint32_t state_ = 2166136261u;
};

// --- the DIB layout, written out here from the format ---------------------------------------

size_t RowBytes(int width, int bpp) { return (size_t(width) * size_t(bpp) + 31) / 32 * 4; }
size_t UsedRowBits(int width, int bpp) { return size_t(width) * size_t(bpp); }

// Paletted rows hold the leftmost pixel in the highest bits of each byte.
unsigned IndexAt(const uint8_t* row, int x, int bpp) {
  const size_t bit = size_t(x) * size_t(bpp);
  const int shift = 8 - bpp - int(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << bpp) - 1);
}

void SetIndex(uint8_t* row, int x, int bpp, unsigned index) {
  const size_t bit = size_t(x) * size_t(bpp);
  const int shift = 8 - bpp - int(bit % 8);
  const unsigned mask = ((1u << bpp) - 1) << shift;
  row[bit / 8] = uint8_t((row[bit / 8] & ~mask) | ((index << shift) & mask));
}

unsigned Widen5(unsigned v) { return (v << 3) | (v >> 2); }  // 0 -> 0, 31 -> 255

Rgb PaletteColour(const Bitmap& bm, unsigned index) {
  if (index >= bm.palette.size()) return {};  // missing entries are black
  const PaletteEntry& e = bm.palette[index];
  return {e.red, e.green, e.blue};
}

// The colour pixel (x, y) (y from the top) of `bm` stands for.
Rgb ExpectedColour(const Bitmap& bm, int x, int y) {
  const uint8_t* row = bm.pixels.data() + size_t(y) * RowBytes(bm.width, bm.bitsPerPixel);
  switch (bm.bitsPerPixel) {
    case 32: return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    case 24: return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case 16: {
      const unsigned v = row[2 * x] | unsigned(row[2 * x + 1]) << 8;
      return {uint8_t(Widen5((v >> 10) & 31)), uint8_t(Widen5((v >> 5) & 31)),
              uint8_t(Widen5(v & 31))};
    }
    default: return PaletteColour(bm, IndexAt(row, x, bm.bitsPerPixel));
  }
}

// --- building the bitmap ----------------------------------------------------------------------

struct Case {
  Bitmap bitmap;
  bool solid = false;
  int refuseWrite = 0;
  capzelt::PngPieces pieces;
};

// The pieces the PNG writer is asked for in this run.
capzelt::PngPieces pngPieces;

Case MakeCase(Input& in) {
  Case c;
  const uint8_t mode = in.Byte();
  Bitmap& bm = c.bitmap;
  bm.bitsPerPixel = kDepths[(mode & 7) % 6];
  c.solid = (mode & 8) != 0;
  c.refuseWrite = (mode >> 4) & 3;
  bm.width = in.Byte() % kMaxSide + 1;
  bm.height = in.Byte() % kMaxSide + 1;
  const int bpp = bm.bitsPerPixel;

  const uint8_t count = in.Byte();
  const uint8_t pieces = in.Byte();
  c.pieces.count = (pieces & 7) + 1;
  c.pieces.threads = pieces & 8 ? 1 : c.pieces.count;
  if (bpp <= 8) {
    const size_t full = size_t(1) << bpp;
    size_t entries;
    if (bpp < 8) entries = count % (full + 4);
    else entries = count < 250 ? count : full + (count - 250);
    bm.palette.resize(entries);
    for (PaletteEntry& e : bm.palette) {
      e.blue = in.Byte();
      e.green = in.Byte();
      e.red = in.Byte();
      e.reserved = in.Byte();
    }
  }

  const size_t stride = RowBytes(bm.width, bpp);
  bm.pixels.resize(stride * size_t(bm.height));
  for (uint8_t& b : bm.pixels) b = in.Byte();

  if (c.solid) {  // every pixel as the top-left one; fill and leftovers stay as they are
    for (int y = 0; y < bm.height; ++y) {
      uint8_t* row = bm.pixels.data() + size_t(y) * stride;
      for (int x = 0; x < bm.width; ++x) {
        if (bpp <= 8) SetIndex(row, x, bpp, IndexAt(bm.pixels.data(), 0, bpp));
        else std::memcpy(row + x * (bpp / 8), bm.pixels.data(), size_t(bpp / 8));
      }
    }
  }
  return c;
}

// The same picture with every leftover byte or bit changed and a few bytes after the last row.
Bitmap Scrambled(const Bitmap& bm) {
  Bitmap s = bm;
  const int bpp = bm.bitsPerPixel;
  const size_t stride = RowBytes(bm.width, bpp);
  const size_t usedBits = UsedRowBits(bm.width, bpp);
  for (int y = 0; y < bm.height; ++y) {
    uint8_t* row = s.pixels.data() + size_t(y) * stride;
    for (size_t i = (usedBits + 7) / 8; i < stride; ++i) row[i] ^= 0xFF;
    if (usedBits % 8 != 0) row[usedBits / 8] ^= uint8_t(0xFFu >> (usedBits % 8));
    if (bpp == 32)
      for (int x = 0; x < bm.width; ++x) row[4 * x + 3] ^= 0xA5;
    if (bpp == 16)
      for (int x = 0; x < bm.width; ++x) row[2 * x + 1] ^= 0x80;
  }
  s.pixels.insert(s.pixels.end(), {0x12, 0x34, 0x56, 0x78, 0x9A});
  return s;
}

// --- PNG, read by libpng ----------------------------------------------------------------------

struct PngResult {
  char error[256] = "";
  int warnings = 0;
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  int paletteSize = 0;
  png_color palette[256] = {};
  size_t rowBytes = 0;
  Bytes rows;  // sized by the caller for the largest picture: kMaxSide rows of 4 * kMaxSide bytes
  size_t consumed = 0;
};

struct PngSource {
  const Bytes* file;
  size_t pos;
};

void PngError(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngResult*>(png_get_error_ptr(png));
  std::snprintf(r->error, sizeof r->error, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngResult*>(png_get_error_ptr(png));
  ++r->warnings;
  std::fprintf(stderr, "libpng warning: %s\n", message);
}

void PngRead(png_structp png, png_bytep out, size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (src->file->size() - src->pos < length) png_error(png, "read past the end of the file");
  std::memcpy(out, src->file->data() + src->pos, length);
  src->pos += length;
}

// False with r.error set when libpng refuses the file. Nothing with a destructor is created
// between the setjmp and the end.
bool DecodePng(const Bytes& file, PngResult& r) {
  PngSource src{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_bytep rowPointers[kMaxSide];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, PngRead);
  png_read_info(png, info);
  png_get_IHDR(png, info, &r.width, &r.height, &r.depth, &r.colourType, &r.interlace, nullptr,
               nullptr);
  r.rowBytes = png_get_rowbytes(png, info);
  if (r.width == 0 || r.width > kMaxSide || r.height == 0 || r.height > kMaxSide ||
      r.rowBytes > 4 * kMaxSide) {
    png_error(png, "unexpected picture size");
  }
  if (r.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    if (png_get_PLTE(png, info, &palette, &r.paletteSize) & PNG_INFO_PLTE)
      std::memcpy(r.palette, palette, sizeof(png_color) * size_t(std::min(r.paletteSize, 256)));
  }
  for (png_uint_32 y = 0; y < r.height; ++y) rowPointers[y] = r.rows.data() + y * r.rowBytes;
  png_read_image(png, rowPointers);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  r.consumed = src.pos;
  return true;
}

void CheckPng(const Bitmap& bm, const Bytes& file) {
  PngResult r;
  r.rows.resize(size_t(kMaxSide) * 4 * kMaxSide);
  FUZZ_CHECK(DecodePng(file, r), "libpng refuses the PNG: %s", r.error);
  FUZZ_CHECK(r.warnings == 0, "libpng warned %d times", r.warnings);
  FUZZ_CHECK(r.consumed == file.size(), "%zu bytes after IEND", file.size() - r.consumed);
  FUZZ_CHECK(r.width == png_uint_32(bm.width) && r.height == png_uint_32(bm.height),
             "PNG is %ux%u, bitmap %dx%d", unsigned(r.width), unsigned(r.height), bm.width,
             bm.height);
  FUZZ_CHECK(r.interlace == PNG_INTERLACE_NONE, "interlaced PNG");
  const int bpp = bm.bitsPerPixel;
  if (bpp <= 8) {
    FUZZ_CHECK(r.colourType == PNG_COLOR_TYPE_PALETTE && r.depth == bpp,
               "colour type %d depth %d for a %d-bit bitmap", r.colourType, r.depth, bpp);
    FUZZ_CHECK(r.paletteSize >= 1 && r.paletteSize <= (1 << bpp), "%d palette entries",
               r.paletteSize);
    for (int i = 0; i < r.paletteSize; ++i) {
      const Rgb want = PaletteColour(bm, unsigned(i));
      const png_color& got = r.palette[i];
      FUZZ_CHECK(got.red == want.r && got.green == want.g && got.blue == want.b,
                 "PLTE entry %d is %02X%02X%02X, expected %02X%02X%02X", i, got.red, got.green,
                 got.blue, want.r, want.g, want.b);
    }
    const size_t usedBits = UsedRowBits(bm.width, bpp);
    FUZZ_CHECK(r.rowBytes == (usedBits + 7) / 8, "PNG rows of %zu bytes", r.rowBytes);
    const size_t stride = RowBytes(bm.width, bpp);
    for (int y = 0; y < bm.height; ++y) {
      const uint8_t* got = r.rows.data() + size_t(y) * r.rowBytes;
      const uint8_t* src = bm.pixels.data() + size_t(y) * stride;
      for (int x = 0; x < bm.width; ++x) {
        const unsigned index = IndexAt(got, x, bpp);
        FUZZ_CHECK(index == IndexAt(src, x, bpp), "PNG index at (%d,%d) is %u, bitmap %u", x, y,
                   index, IndexAt(src, x, bpp));
        FUZZ_CHECK(int(index) < r.paletteSize, "PNG index %u past the palette (%d)", index,
                   r.paletteSize);
      }
      if (usedBits % 8 != 0)
        FUZZ_CHECK((got[usedBits / 8] & (0xFFu >> (usedBits % 8))) == 0,
                   "bits past the last pixel set in PNG row %d", y);
    }
  } else {
    FUZZ_CHECK(r.colourType == PNG_COLOR_TYPE_RGB && r.depth == 8,
               "colour type %d depth %d for a %d-bit bitmap", r.colourType, r.depth, bpp);
    FUZZ_CHECK(r.rowBytes == size_t(bm.width) * 3, "PNG rows of %zu bytes", r.rowBytes);
    for (int y = 0; y < bm.height; ++y) {
      const uint8_t* got = r.rows.data() + size_t(y) * r.rowBytes;
      for (int x = 0; x < bm.width; ++x) {
        const Rgb want = ExpectedColour(bm, x, y);
        FUZZ_CHECK(got[3 * x] == want.r && got[3 * x + 1] == want.g && got[3 * x + 2] == want.b,
                   "PNG pixel (%d,%d) of a %d-bit bitmap is %02X%02X%02X, expected %02X%02X%02X",
                   x, y, bpp, got[3 * x], got[3 * x + 1], got[3 * x + 2], want.r, want.g,
                   want.b);
      }
    }
  }
}

// --- BMP, read here from the format -------------------------------------------------------

uint32_t Le16(const Bytes& f, size_t at) { return f[at] | uint32_t(f[at + 1]) << 8; }
uint32_t Le32(const Bytes& f, size_t at) { return Le16(f, at) | Le16(f, at + 2) << 16; }

// BITMAPFILEHEADER (14 bytes), BITMAPINFOHEADER (40), for 8 bits or fewer a colour table of
// 4-byte blue-green-red-0 entries, then rows bottom-up, each padded with zeros to 4 bytes.
void CheckBmp(const Bitmap& bm, const Bytes& f) {
  const int bpp = bm.bitsPerPixel;
  FUZZ_CHECK(f.size() >= 54, "BMP of %zu bytes", f.size());
  FUZZ_CHECK(f[0] == 'B' && f[1] == 'M', "no BM signature");
  FUZZ_CHECK(Le32(f, 2) == f.size(), "bfSize %u, file %zu bytes", Le32(f, 2), f.size());
  FUZZ_CHECK(Le32(f, 6) == 0, "reserved words not 0");
  const uint32_t offBits = Le32(f, 10);
  FUZZ_CHECK(Le32(f, 14) == 40, "info header of %u bytes", Le32(f, 14));
  FUZZ_CHECK(int32_t(Le32(f, 18)) == bm.width, "biWidth %d", int32_t(Le32(f, 18)));
  FUZZ_CHECK(int32_t(Le32(f, 22)) == bm.height, "biHeight %d (bottom-up expected)",
             int32_t(Le32(f, 22)));
  FUZZ_CHECK(Le16(f, 26) == 1, "biPlanes %u", Le16(f, 26));
  FUZZ_CHECK(Le16(f, 28) == uint32_t(bpp), "biBitCount %u for %d", Le16(f, 28), bpp);
  FUZZ_CHECK(Le32(f, 30) == 0, "biCompression %u, not BI_RGB", Le32(f, 30));
  const size_t stride = RowBytes(bm.width, bpp);
  const uint32_t sizeImage = Le32(f, 34);
  FUZZ_CHECK(sizeImage == 0 || sizeImage == stride * size_t(bm.height), "biSizeImage %u",
             sizeImage);
  const uint32_t clrUsed = Le32(f, 46);
  const size_t full = bpp <= 8 ? size_t(1) << bpp : 0;
  const size_t entries = bpp <= 8 ? (clrUsed == 0 ? full : clrUsed) : clrUsed;
  FUZZ_CHECK(entries <= 256 && (bpp <= 8 ? entries <= full : entries == 0),
             "%zu colour table entries for %d bits", entries, bpp);
  FUZZ_CHECK(offBits == 54 + 4 * entries, "pixels at %u, table of %zu entries", offBits, entries);
  FUZZ_CHECK(f.size() == offBits + stride * size_t(bm.height), "file of %zu bytes, expected %zu",
             f.size(), offBits + stride * size_t(bm.height));

  std::vector<Rgb> table(entries);
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t* e = f.data() + 54 + 4 * i;
    table[i] = {e[2], e[1], e[0]};
    const Rgb want = PaletteColour(bm, unsigned(i));
    FUZZ_CHECK(table[i] == want, "colour table entry %zu is %02X%02X%02X, expected %02X%02X%02X",
               i, e[2], e[1], e[0], want.r, want.g, want.b);
    FUZZ_CHECK(e[3] == 0, "colour table entry %zu has a fourth byte %u", i, e[3]);
  }

  const size_t usedBits = UsedRowBits(bm.width, bpp);
  for (int y = 0; y < bm.height; ++y) {
    const uint8_t* row = f.data() + offBits + size_t(bm.height - 1 - y) * stride;
    const uint8_t* src = bm.pixels.data() + size_t(y) * stride;
    for (int x = 0; x < bm.width; ++x) {
      Rgb got;
      switch (bpp) {
        case 32:
          FUZZ_CHECK(row[4 * x + 3] == 0, "32-bit BMP pixel (%d,%d) has a fourth byte %u", x, y,
                     row[4 * x + 3]);
          got = {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
          break;
        case 24: got = {row[3 * x + 2], row[3 * x + 1], row[3 * x]}; break;
        case 16: {
          const unsigned v = row[2 * x] | unsigned(row[2 * x + 1]) << 8;
          const unsigned s = src[2 * x] | unsigned(src[2 * x + 1]) << 8;
          FUZZ_CHECK((v & 0x7FFF) == (s & 0x7FFF), "16-bit BMP pixel (%d,%d) is %04X, bitmap %04X",
                     x, y, v, s);
          got = {uint8_t(Widen5((v >> 10) & 31)), uint8_t(Widen5((v >> 5) & 31)),
                 uint8_t(Widen5(v & 31))};
          break;
        }
        default: {
          const unsigned index = IndexAt(row, x, bpp);
          FUZZ_CHECK(index == IndexAt(src, x, bpp), "BMP index at (%d,%d) is %u, bitmap %u", x,
                     y, index, IndexAt(src, x, bpp));
          got = index < entries ? table[index] : Rgb{};
        }
      }
      const Rgb want = ExpectedColour(bm, x, y);
      FUZZ_CHECK(got == want, "BMP pixel (%d,%d) of a %d-bit bitmap is %02X%02X%02X, expected "
                 "%02X%02X%02X", x, y, bpp, got.r, got.g, got.b, want.r, want.g, want.b);
    }
    if (usedBits % 8 != 0)
      FUZZ_CHECK((row[usedBits / 8] & (0xFFu >> (usedBits % 8))) == 0,
                 "bits past the last pixel set in BMP row %d", y);
    for (size_t i = (usedBits + 7) / 8; i < stride; ++i)
      FUZZ_CHECK(row[i] == 0, "fill byte %zu of BMP row %d is %u", i, y, row[i]);
  }
}

// --- JPEG, read by libjpeg ------------------------------------------------------------------

struct JpegErrors {
  jpeg_error_mgr pub;  // first: libjpeg's pointer to it is a pointer to this
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
  int warnings = 0;
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void JpegEmit(j_common_ptr cinfo, int level) {
  if (level < 0) {  // a warning: the data are damaged
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    ++e->warnings;
    cinfo->err->format_message(cinfo, e->message);
  }
}

struct JpegResult {
  JDIMENSION width = 0, height = 0;
  int components = 0;
  Bytes pixels;  // sized by the caller: kMaxSide * kMaxSide * 3
};

bool DecodeJpeg(const Bytes& file, JpegResult& r, JpegErrors& errors) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JpegErrorExit;
  errors.pub.emit_message = JpegEmit;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  r.width = cinfo.output_width;
  r.height = cinfo.output_height;
  r.components = cinfo.output_components;
  if (r.width > kMaxSide || r.height > kMaxSide || r.components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return true;  // the caller reports the size
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = r.pixels.data() + size_t(cinfo.output_scanline) * r.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

void CheckJpeg(const Case& c, const Bytes& file) {
  const Bitmap& bm = c.bitmap;
  JpegResult r;
  r.pixels.resize(size_t(kMaxSide) * kMaxSide * 3);
  JpegErrors errors;
  FUZZ_CHECK(DecodeJpeg(file, r, errors), "libjpeg refuses the JPEG: %s", errors.message);
  FUZZ_CHECK(errors.warnings == 0, "libjpeg warned: %s", errors.message);
  FUZZ_CHECK(r.width == JDIMENSION(bm.width) && r.height == JDIMENSION(bm.height),
             "JPEG is %ux%u, bitmap %dx%d", unsigned(r.width), unsigned(r.height), bm.width,
             bm.height);
  FUZZ_CHECK(r.components == 3, "JPEG of %d components", r.components);
  if (!c.solid) return;
  // One colour throughout: each 8x8 block keeps only its DC term, which quality 90 quantises
  // finely; what is left is the rounding of the colour conversions.
  constexpr int kTolerance = 6;
  const Rgb want = ExpectedColour(bm, 0, 0);
  for (size_t i = 0; i < size_t(bm.width) * size_t(bm.height); ++i) {
    const uint8_t* p = r.pixels.data() + 3 * i;
    FUZZ_CHECK(std::abs(p[0] - want.r) <= kTolerance && std::abs(p[1] - want.g) <= kTolerance &&
                   std::abs(p[2] - want.b) <= kTolerance,
               "JPEG pixel %zu is %02X%02X%02X, the bitmap's only colour %02X%02X%02X", i, p[0],
               p[1], p[2], want.r, want.g, want.b);
  }
}

// --- the writers ------------------------------------------------------------------------------

using Writer = bool (*)(const Bitmap&, capzelt::platform::OutputFile&);

struct NamedWriter {
  const char* name;
  Writer write;
};

bool WritePngInInputPieces(const Bitmap& bm, capzelt::platform::OutputFile& out) {
  return capzelt::WritePngInPieces(bm, out, pngPieces);
}

constexpr NamedWriter kWriters[] = {
    {"PNG", WritePngInInputPieces},
    {"BMP", capzelt::WriteBmp},
    {"JPEG", capzelt::WriteJpeg},
};

Bytes Encode(const NamedWriter& w, const Bitmap& bm) {
  MemoryFile file;
  const bool ok = w.write(bm, file);
  FUZZ_CHECK(ok, "Write%s fails on a %dx%d %d-bit bitmap", w.name, bm.width, bm.height,
             bm.bitsPerPixel);
  FUZZ_CHECK(!file.bytes.empty(), "Write%s wrote nothing", w.name);
  return file.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const Case c = MakeCase(in);
  const Bitmap& bm = c.bitmap;
  const Bitmap scrambled = Scrambled(bm);

  pngPieces = c.pieces;
  const Bytes png = Encode(kWriters[0], bm);
  CheckPng(bm, png);
  FUZZ_CHECK(Encode(kWriters[0], scrambled) == png, "PNG depends on leftovers in the bitmap");
  const size_t pieces = capzelt::PngPieceRows(bm.height, 1, c.pieces).size() - 1;
  pngPieces.threads = c.pieces.threads == 1 ? c.pieces.count : 1;
  FUZZ_CHECK(Encode(kWriters[0], bm) == png, "PNG in %zu pieces depends on the threads", pieces);
  pngPieces = {1, 0, 1};
  const Bytes single = Encode(kWriters[0], bm);
  FUZZ_CHECK(png.size() <= single.size() + single.size() / 200 + 64 * pieces,
             "PNG in %zu pieces has %zu bytes, in one %zu", pieces, png.size(), single.size());
  pngPieces = c.pieces;

  const Bytes bmp = Encode(kWriters[1], bm);
  CheckBmp(bm, bmp);
  const Bytes bmpScrambled = Encode(kWriters[1], scrambled);
  CheckBmp(scrambled, bmpScrambled);
  if (bm.bitsPerPixel != 16)  // bit 15 of a 16-bit pixel is copied as it is
    FUZZ_CHECK(bmpScrambled == bmp, "BMP depends on leftovers in the bitmap");

  const Bytes jpeg = Encode(kWriters[2], bm);
  CheckJpeg(c, jpeg);
  FUZZ_CHECK(Encode(kWriters[2], scrambled) == jpeg, "JPEG depends on leftovers in the bitmap");

  // A refused write fails the writer; one that never comes leaves it successful.
  for (const NamedWriter& w : kWriters) {
    MemoryFile file(c.refuseWrite);
    const bool ok = w.write(bm, file);
    FUZZ_CHECK(ok == (file.writes <= c.refuseWrite),
               "Write%s returned %d after %d writes, the one numbered %d refused", w.name, ok,
               file.writes, c.refuseWrite);
  }

  // Bitmaps the writers cannot encode.
  Bitmap shortPixels = bm;
  shortPixels.pixels.pop_back();
  Bitmap badDepth = bm;
  const int depths[] = {0, 2, 3, 15, 48, 64, -1};
  badDepth.bitsPerPixel = depths[in.Byte() % 7];
  Bitmap noWidth = bm;
  noWidth.width = -int(in.Byte() % 3);
  for (const NamedWriter& w : kWriters) {
    for (const Bitmap* bad : {&shortPixels, &badDepth, &noWidth}) {
      MemoryFile file;
      FUZZ_CHECK(!w.write(*bad, file), "Write%s accepts a %dx%d %d-bit bitmap with %zu bytes",
                 w.name, bad->width, bad->height, bad->bitsPerPixel, bad->pixels.size());
    }
  }
  return 0;
}
