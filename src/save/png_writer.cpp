// PNG files: signature, IHDR, PLTE for paletted bitmaps, IDAT chunks, IEND.
//
// Every scanline is Sub-filtered and fed to one deflate stream (level 7, 32 KiB window,
// memory level 8). The compressed data collect in one buffer of 65535 bytes, which goes out as
// an IDAT chunk whenever it is full; what is left at the end forms the last IDAT.
#include <cstring>
#include <memory>
#include <new>

#include <zlib.h>

#include "save/image_writers.h"
#include "image/pixel_rows.h"

namespace capzelt {
namespace {

constexpr int kLevel = 7;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
constexpr size_t kIdatSize = 65535;
constexpr size_t kChunkFrame = 12;  // length, type, CRC
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kFilterSub = 1;

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Frames the `size` data bytes at p + 8 as a chunk of `type`: fills in the length before them
// and the CRC after them. Returns the whole chunk's size.
size_t FrameChunk(uint8_t* p, const char* type, size_t size) {
  Put32(p, uint32_t(size));
  std::memcpy(p + 4, type, 4);
  Put32(p + 8 + size, uint32_t(crc32(crc32(0, Z_NULL, 0), p + 4, uInt(size + 4))));
  return size + kChunkFrame;
}

struct DeflateStream {
  z_stream z{};
  bool open = false;
  ~DeflateStream() {
    if (open) deflateEnd(&z);
  }
};

// One scanline's filter byte and data, built from a bitmap row.
class Scanlines {
 public:
  explicit Scanlines(const Bitmap& bitmap)
      : bitmap_(bitmap),
        rgb_(bitmap),
        paletted_(bitmap.bitsPerPixel <= 8),
        dataBytes_(paletted_ ? pixel_rows::PackedRowBytes(bitmap.width, bitmap.bitsPerPixel)
                             : size_t(bitmap.width) * 3),
        distance_(paletted_ ? 1 : 3) {}

  bool Allocate() {
    raw_.reset(new (std::nothrow) uint8_t[dataBytes_]);
    line_.reset(new (std::nothrow) uint8_t[dataBytes_ + 1]);
    return raw_ && line_;
  }
  size_t Size() const { return dataBytes_ + 1; }

  const uint8_t* Make(int y) {
    uint8_t* raw = raw_.get();
    if (paletted_) {
      pixel_rows::CopyIndexRow(bitmap_.Row(y), raw, bitmap_.width, bitmap_.bitsPerPixel);
    } else {
      rgb_.Convert(y, raw);
    }
    uint8_t* out = line_.get() + 1;
    line_[0] = kFilterSub;
    const size_t d = distance_ < dataBytes_ ? distance_ : dataBytes_;
    for (size_t i = 0; i < d; ++i) out[i] = raw[i];
    SubFilter(raw, out, d, dataBytes_);
    return line_.get();
  }

 private:
  static void SubFilter(const uint8_t* __restrict raw, uint8_t* __restrict out, size_t d,
                        size_t n) {
    for (size_t i = d; i < n; ++i) out[i] = uint8_t(raw[i] - raw[i - d]);
  }

  const Bitmap& bitmap_;
  pixel_rows::RgbRows rgb_;
  bool paletted_;
  size_t dataBytes_;
  size_t distance_;  // bytes per complete pixel, at least 1
  std::unique_ptr<uint8_t[]> raw_, line_;
};

class PngWriter {
 public:
  PngWriter(const Bitmap& bitmap, platform::OutputFile& out) : bitmap_(bitmap), out_(out) {}

  bool Write() {
    // The chunk buffer holds one IDAT and, at the end, the IEND after it.
    chunk_.reset(new (std::nothrow) uint8_t[kIdatSize + 2 * kChunkFrame]);
    Scanlines lines(bitmap_);
    if (!chunk_ || !lines.Allocate()) return false;
    if (deflateInit2(&stream_.z, kLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      return false;
    }
    stream_.open = true;
    if (!WriteHeader()) return false;

    z_stream& z = stream_.z;
    z.next_out = chunk_.get() + 8;
    z.avail_out = uInt(kIdatSize);
    for (int y = 0; y < bitmap_.height; ++y) {
      z.next_in = const_cast<Bytef*>(lines.Make(y));
      z.avail_in = uInt(lines.Size());
      for (;;) {
        const int r = deflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_BUF_ERROR) return false;
        if (z.avail_out == 0) {
          if (!WriteFullIdat()) return false;
        } else if (z.avail_in == 0) {
          break;
        }
      }
    }
    for (;;) {
      const int r = deflate(&z, Z_FINISH);
      if (r == Z_STREAM_END) break;
      if ((r != Z_OK && r != Z_BUF_ERROR) || z.avail_out != 0) return false;
      if (!WriteFullIdat()) return false;
    }
    // The stream always ends with its Adler-32, so the last IDAT is never empty.
    const size_t last = FrameChunk(chunk_.get(), "IDAT", kIdatSize - z.avail_out);
    const size_t end = FrameChunk(chunk_.get() + last, "IEND", 0);
    return out_.Write(chunk_.get(), last + end);
  }

 private:
  bool WriteHeader() {
    const int bpp = bitmap_.bitsPerPixel;
    const bool paletted = bpp <= 8;
    const size_t entries = paletted ? size_t(1) << bpp : 0;
    uint8_t header[8 + 13 + kChunkFrame + 3 * 256 + kChunkFrame];
    std::memcpy(header, kSignature, 8);
    uint8_t* ihdr = header + 8;
    Put32(ihdr + 8, uint32_t(bitmap_.width));
    Put32(ihdr + 12, uint32_t(bitmap_.height));
    ihdr[16] = uint8_t(paletted ? bpp : 8);  // bit depth
    ihdr[17] = paletted ? 3 : 2;             // colour type: indexed or truecolour
    ihdr[18] = 0;                            // compression: deflate
    ihdr[19] = 0;                            // filter method: adaptive
    ihdr[20] = 0;                            // no interlace
    size_t size = 8 + FrameChunk(ihdr, "IHDR", 13);
    if (paletted) {
      uint8_t* plte = header + size;
      for (size_t i = 0; i < entries; ++i) {
        const PaletteEntry e = pixel_rows::PaletteAt(bitmap_, int(i));
        plte[8 + 3 * i] = e.red;
        plte[8 + 3 * i + 1] = e.green;
        plte[8 + 3 * i + 2] = e.blue;
      }
      size += FrameChunk(plte, "PLTE", 3 * entries);
    }
    return out_.Write(header, size);
  }

  bool WriteFullIdat() {
    const size_t size = FrameChunk(chunk_.get(), "IDAT", kIdatSize);
    stream_.z.next_out = chunk_.get() + 8;
    stream_.z.avail_out = uInt(kIdatSize);
    return out_.Write(chunk_.get(), size);
  }

  const Bitmap& bitmap_;
  platform::OutputFile& out_;
  std::unique_ptr<uint8_t[]> chunk_;
  DeflateStream stream_;
};

}  // namespace

bool WritePng(const Bitmap& bitmap, platform::OutputFile& out) {
  if (!pixel_rows::Encodable(bitmap)) return false;
  try {
    return PngWriter(bitmap, out).Write();
  } catch (...) {  // from the output file: still a failed write
    return false;
  }
}

}  // namespace capzelt
