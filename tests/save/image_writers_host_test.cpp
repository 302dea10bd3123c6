// The three picture writers and the clipboard's bitmap form, checked with independent readers:
// libjpeg's decompressor, libpng, PIL and zlib's inflate, plus byte-by-byte walks of each file's
// fixed structure.
#include "save/image_writers.h"
#include "image/clipboard_dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "bench/screen_picture.h"
#include "fakes/jpeg_parameters.h"
#include "fakes/memory_file.h"
#include "fakes/temp_folder.h"

namespace capzelt {
namespace {

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<int, 3>;

// ---- pictures -------------------------------------------------------------------------------

uint8_t NextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return uint8_t(state >> 24);  // the low bits of this generator repeat quickly
}

// Every byte of the pixel block random (fill bytes and the fourth byte of 32-bit pixels
// included, so that a writer passing them on is caught); paletted bitmaps get random colours.
Bitmap NoisePicture(int w, int h, int bpp, uint32_t seed = 1) {
  Bitmap b(w, h, bpp);
  for (auto& byte : b.pixels) byte = uint8_t(NextRandom(seed));
  for (auto& e : b.palette)
    e = {uint8_t(NextRandom(seed)), uint8_t(NextRandom(seed)), uint8_t(NextRandom(seed)), 0x77};
  return b;
}

// Gradients that differ per channel and per direction, for the lossy JPEG. Paletted pictures
// use a colour ramp indexed along x.
Bitmap SmoothPicture(int w, int h, int bpp) {
  Bitmap b(w, h, bpp);
  auto ramp = [](int i, int n) { return n > 1 ? i * 255 / (n - 1) : 128; };
  if (bpp <= 8) {
    const int n = 1 << bpp;
    for (int i = 0; i < n; ++i)
      b.palette[size_t(i)] = {uint8_t(ramp(i, n) / 2), uint8_t(255 - ramp(i, n)),
                              uint8_t(ramp(i, n)), 0};
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.Row(y);
    for (int x = 0; x < w; ++x) {
      const int r = ramp(x, w), g = ramp(y, h), bl = (r + 255 - g) / 2;
      switch (bpp) {
        case 32:
          row[4 * x] = uint8_t(bl);
          row[4 * x + 1] = uint8_t(g);
          row[4 * x + 2] = uint8_t(r);
          row[4 * x + 3] = 0x5A;
          break;
        case 24:
          row[3 * x] = uint8_t(bl);
          row[3 * x + 1] = uint8_t(g);
          row[3 * x + 2] = uint8_t(r);
          break;
        case 16: {
          const int v = ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3);
          row[2 * x] = uint8_t(v);
          row[2 * x + 1] = uint8_t(v >> 8);
          break;
        }
        case 8: row[x] = uint8_t(r); break;
      }
    }
  }
  return b;
}

// The colour the bitmap shows at (x, y), read straight from its DIB layout.
Rgb PixelAt(const Bitmap& b, int x, int y) {
  const uint8_t* row = b.pixels.data() + size_t(y) * b.Stride();
  auto fromPalette = [&](int i) {
    const PaletteEntry& e = b.palette[size_t(i)];
    return Rgb{e.red, e.green, e.blue};
  };
  switch (b.bitsPerPixel) {
    case 32: return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    case 24: return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case 16: {
      const int v = row[2 * x] | (row[2 * x + 1] << 8);
      auto wide = [](int five) { return (five << 3) | (five >> 2); };  // 0 -> 0, 31 -> 255
      return {wide((v >> 10) & 31), wide((v >> 5) & 31), wide(v & 31)};
    }
    case 8: return fromPalette(row[x]);
    case 4: return fromPalette((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 1: return fromPalette((row[x / 8] >> (7 - x % 8)) & 1);
  }
  ADD_FAILURE() << "unexpected depth";
  return {};
}

// The bytes of a paletted row that hold pixels, with the bits past the last pixel cleared.
Bytes IndexBytes(const Bitmap& b, int y) {
  const size_t bits = size_t(b.width) * size_t(b.bitsPerPixel);
  Bytes out(b.pixels.begin() + long(size_t(y) * b.Stride()),
            b.pixels.begin() + long(size_t(y) * b.Stride() + (bits + 7) / 8));
  if (bits % 8) out.back() &= uint8_t(0xFF << (8 - bits % 8));
  return out;
}

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
uint32_t Le16(const uint8_t* p) {
  return uint32_t(p[1]) << 8 | p[0];
}

std::string Describe(const Bitmap& b) {
  return std::to_string(b.width) + "x" + std::to_string(b.height) + " at " +
         std::to_string(b.bitsPerPixel) + " bpp";
}

// ---- JPEG -----------------------------------------------------------------------------------

// T.81 Annex K.1 and K.2, in natural (row-major) order.
constexpr int kLuminanceQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int kChrominanceQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// A DQT segment's payload for `table` at quality 90: every entry scaled by 20 %, rounded,
// kept within 1..255, listed in zig-zag order.
Bytes ExpectedDqt(int id, const int (&table)[64]) {
  Bytes out{uint8_t(id)};  // 8-bit precision in the high nibble
  for (int diagonal = 0; diagonal < 15; ++diagonal) {
    for (int i = 0; i <= diagonal; ++i) {
      // Even diagonals run up and to the right, odd ones down and to the left.
      const int row = diagonal % 2 ? i : diagonal - i, col = diagonal - row;
      if (row > 7 || col > 7) continue;
      out.push_back(uint8_t(std::clamp((table[row * 8 + col] * 20 + 50) / 100, 1, 255)));
    }
  }
  return out;
}

// T.81 Annex K.3: code counts per length 1..16, then the values.
const Bytes kDcLuminance = {
    0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const Bytes kDcChrominance = {
    0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const Bytes kAcLuminance = {
    0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d,
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5,
    0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa};
const Bytes kAcChrominance = {
    0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77,
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0,
    0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
    0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa};

Bytes Dht(uint8_t classAndId, const Bytes& table) {
  Bytes out(1 + table.size(), classAndId);
  std::copy(table.begin(), table.end(), out.begin() + 1);
  return out;
}

struct Segment {
  uint8_t marker;
  Bytes payload;  // without the length field
};

// Splits a JPEG file into its marker segments up to SOS, the entropy-coded data after it, and
// whether it ends in EOI. Fails the test on anything malformed.
struct JpegFile {
  std::vector<Segment> segments;
  Bytes scanData;
  bool endsWithEoi = false;
};

JpegFile SplitJpeg(const Bytes& f) {
  JpegFile out;
  EXPECT_GE(f.size(), 4u);
  if (f.size() < 4) return out;
  EXPECT_EQ(f[0], 0xFF);
  EXPECT_EQ(f[1], 0xD8) << "SOI first";
  size_t p = 2;
  while (p + 4 <= f.size()) {
    EXPECT_EQ(f[p], 0xFF) << "marker expected at " << p;
    const uint8_t marker = f[p + 1];
    const size_t length = size_t(f[p + 2]) << 8 | f[p + 3];
    EXPECT_GE(length, 2u);
    EXPECT_LE(p + 2 + length, f.size());
    if (length < 2 || p + 2 + length > f.size()) return out;
    out.segments.push_back(
        {marker, Bytes(f.begin() + long(p + 4), f.begin() + long(p + 2 + length))});
    p += 2 + length;
    if (marker == 0xDA) break;
  }
  out.endsWithEoi = f.size() >= p + 2 && f[f.size() - 2] == 0xFF && f[f.size() - 1] == 0xD9;
  if (out.endsWithEoi) out.scanData.assign(f.begin() + long(p), f.end() - 2);
  return out;
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

struct TestJpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Decodes with libjpeg and checks the header fields the decompressor reports.
Decoded DecodeJpeg(const Bytes& file) {
  Decoded out;
  jpeg_decompress_struct d;
  TestJpegError err;
  d.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<TestJpegError*>(c->err)->jump, 1);
  };
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    ADD_FAILURE() << "libjpeg could not decode the file";
    return Decoded{};
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
  EXPECT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  EXPECT_TRUE(d.saw_JFIF_marker);
  EXPECT_FALSE(d.saw_Adobe_marker);
  EXPECT_EQ(d.jpeg_color_space, JCS_YCbCr);
  EXPECT_EQ(d.num_components, 3);
  EXPECT_FALSE(d.progressive_mode);
  EXPECT_FALSE(d.arith_code);
  EXPECT_EQ(d.restart_interval, 0u);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  out.width = int(d.output_width);
  out.height = int(d.output_height);
  out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.rgb.data() + size_t(d.output_scanline) * size_t(out.width) * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

// libjpeg driven directly with the settings the format calls for, from rows read by the test.
Bytes ReferenceJpeg(const Bitmap& picture) {
  jpeg_compress_struct c;
  TestJpegError err;
  c.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = [](j_common_ptr p) {
    std::longjmp(reinterpret_cast<TestJpegError*>(p->err)->jump, 1);
  };
  Bytes row(size_t(picture.width) * 3);  // made before the jump point, as nothing may be skipped
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(buffer);
    ADD_FAILURE() << "libjpeg could not compress the reference";
    return {};
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &buffer, &size);
  test::SetJpegParameters(c, picture.width, picture.height);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb px = PixelAt(picture, x, y);
      for (size_t k = 0; k < 3; ++k) row[size_t(x) * 3 + k] = uint8_t(px[k]);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

TEST(JpegWriter, WritesBaselineJfifWithStandardTablesInOrder) {
  for (const Bitmap& picture :
       {SmoothPicture(37, 21, 32), SmoothPicture(16, 16, 24), NoisePicture(1, 1, 32)}) {
    SCOPED_TRACE(Describe(picture));
    test::MemoryFile file;
    ASSERT_TRUE(WriteJpeg(picture, file));
    EXPECT_EQ(file.writes, 1) << "the stream goes out in one piece";
    const JpegFile jpeg = SplitJpeg(file.bytes);

    std::vector<uint8_t> markers;
    for (const Segment& s : jpeg.segments) markers.push_back(s.marker);
    const std::vector<uint8_t> kOrder = {0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA};
    ASSERT_EQ(markers, kOrder);
    EXPECT_TRUE(jpeg.endsWithEoi);
    EXPECT_FALSE(jpeg.scanData.empty());
    for (size_t i = 0; i + 1 < jpeg.scanData.size(); ++i) {
      if (jpeg.scanData[i] == 0xFF) {
        ASSERT_EQ(jpeg.scanData[i + 1], 0x00) << "a marker inside the scan data at " << i;
        ++i;
      }
    }

    const auto& s = jpeg.segments;
    // JFIF 1.01, no units, density 1:1, no thumbnail.
    EXPECT_EQ(s[0].payload, (Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(s[1].payload, ExpectedDqt(0, kLuminanceQuant));
    EXPECT_EQ(s[2].payload, ExpectedDqt(1, kChrominanceQuant));
    EXPECT_EQ(s[1].payload[1], 3) << "luminance 16 at 20 %";
    EXPECT_EQ(s[2].payload[64], 20) << "chrominance 99 at 20 %";
    const uint8_t h0 = uint8_t(picture.height >> 8), h1 = uint8_t(picture.height);
    const uint8_t w0 = uint8_t(picture.width >> 8), w1 = uint8_t(picture.width);
    EXPECT_EQ(s[3].payload, (Bytes{8, h0, h1, w0, w1, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
    EXPECT_EQ(s[4].payload, Dht(0x00, kDcLuminance));
    EXPECT_EQ(s[5].payload, Dht(0x10, kAcLuminance));
    EXPECT_EQ(s[6].payload, Dht(0x01, kDcChrominance));
    EXPECT_EQ(s[7].payload, Dht(0x11, kAcChrominance));
    EXPECT_EQ(s[8].payload, (Bytes{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
  }
}

TEST(JpegWriter, DecodesToThePictureTopRowFirstAsLibjpegMakesIt) {
  struct Case {
    Bitmap picture;
    double meanError;  // per channel, over all pixels
    int maxError;
  };
  const Case cases[] = {
      {SmoothPicture(64, 48, 32), 1.5, 10},
      {SmoothPicture(61, 35, 24), 1.5, 10},  // width and height not multiples of the 16-pixel unit
      {SmoothPicture(40, 30, 16), 2.5, 20},  // 5-bit steps are sharper edges
      {SmoothPicture(48, 32, 8), 1.5, 10},
      {NoisePicture(1, 1, 32), 1.0, 3},  // one unit filled out from the one pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.picture));
    test::MemoryFile file;
    ASSERT_TRUE(WriteJpeg(c.picture, file));
    EXPECT_TRUE(file.bytes == ReferenceJpeg(c.picture)) << "differs from libjpeg's own stream";
    const Decoded d = DecodeJpeg(file.bytes);
    ASSERT_EQ(d.width, c.picture.width);
    ASSERT_EQ(d.height, c.picture.height);
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        const Rgb want = PixelAt(c.picture, x, y);
        for (int k = 0; k < 3; ++k) {
          const int e =
              std::abs(int(d.rgb[(size_t(y) * size_t(d.width) + size_t(x)) * 3 + size_t(k)]) -
                       want[size_t(k)]);
          sum += e;
          worst = std::max(worst, e);
        }
      }
    }
    EXPECT_LE(sum / (3.0 * d.width * d.height), c.meanError);
    EXPECT_LE(worst, c.maxError);
  }
}

TEST(JpegWriter, CompressorErrorIsAFailureWithNoOutputAndNoMessage) {
  // Wider than a JPEG frame may be: the library refuses at the start of compression.
  const Bitmap tooWide(JPEG_MAX_DIMENSION + 1, 1, 1);
  test::MemoryFile file;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(WriteJpeg(tooWide, file));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(file.writes, 0);
}

// ---- PNG ------------------------------------------------------------------------------------

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

struct Chunk {
  std::string type;
  Bytes data;
};

std::vector<Chunk> SplitPng(const Bytes& f) {
  std::vector<Chunk> out;
  const Bytes kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_GE(f.size(), 8u);
  if (f.size() < 8) return out;
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 8), kSignature);
  size_t p = 8;
  while (p < f.size()) {
    EXPECT_LE(p + 12, f.size());
    if (p + 12 > f.size()) break;
    const size_t length = Be32(&f[p]);
    EXPECT_LE(p + 12 + length, f.size());
    if (p + 12 + length > f.size()) break;
    EXPECT_EQ(Be32(&f[p + 8 + length]), Crc32(&f[p + 4], length + 4)) << "CRC of chunk at " << p;
    out.push_back({std::string(f.begin() + long(p + 4), f.begin() + long(p + 8)),
                   Bytes(f.begin() + long(p + 8), f.begin() + long(p + 8 + length))});
    p += 12 + length;
  }
  return out;
}

// The scanlines as the format describes them: a Sub filter byte, then each byte less the one a
// whole pixel before it (one byte before it below 8 bits per pixel).
Bytes ExpectedScanlines(const Bitmap& b) {
  Bytes out;
  for (int y = 0; y < b.height; ++y) {
    Bytes raw;
    size_t distance = 1;
    if (b.bitsPerPixel <= 8) {
      raw = IndexBytes(b, y);
    } else {
      distance = 3;
      for (int x = 0; x < b.width; ++x) {
        for (int v : PixelAt(b, x, y)) raw.push_back(uint8_t(v));
      }
    }
    out.push_back(1);
    for (size_t i = 0; i < raw.size(); ++i)
      out.push_back(uint8_t(raw[i] - (i >= distance ? raw[i - distance] : 0)));
  }
  return out;
}

Bytes Inflate(const Bytes& in) {
  Bytes out(1 << 16);
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  size_t produced = 0;
  int r = Z_OK;
  while (r == Z_OK) {
    if (produced == out.size()) out.resize(out.size() * 2);
    z.next_out = out.data() + produced;
    z.avail_out = uInt(out.size() - produced);
    r = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
  }
  EXPECT_EQ(r, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "data after the end of the zlib stream";
  inflateEnd(&z);
  out.resize(produced);
  return out;
}

// zlib with the writer's parameters, in one call.
Bytes Deflate(const Bytes& in) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 7, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&z, uLong(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Decoded DecodePng(const Bytes& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded out;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    ADD_FAILURE() << "libpng: " << image.message;
    return out;
  }
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng: " << image.message;
    return out;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  return out;
}

// Walks the file's chunks: IHDR with the picture's fields, PLTE for paletted pictures, IDAT
// chunks of 65535 bytes but the last, IEND. Returns the zlib stream the IDAT chunks carry.
Bytes CheckPngLayout(const Bitmap& picture, const Bytes& file) {
  const std::vector<Chunk> chunks = SplitPng(file);
  EXPECT_GE(chunks.size(), 3u);
  if (chunks.size() < 3) return {};

  const bool paletted = picture.bitsPerPixel <= 8;
  Bytes ihdr(13, 0);
  for (int i = 0; i < 4; ++i) {
    ihdr[size_t(i)] = uint8_t(uint32_t(picture.width) >> (24 - 8 * i));
    ihdr[size_t(4 + i)] = uint8_t(uint32_t(picture.height) >> (24 - 8 * i));
  }
  ihdr[8] = uint8_t(paletted ? picture.bitsPerPixel : 8);
  ihdr[9] = uint8_t(paletted ? 3 : 2);  // compression, filter method and interlace stay 0
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[0].data, ihdr);

  size_t next = 1;
  if (paletted) {
    Bytes plte;
    for (const PaletteEntry& e : picture.palette) plte.insert(plte.end(), {e.red, e.green, e.blue});
    EXPECT_EQ(plte.size(), size_t(3) << picture.bitsPerPixel);
    EXPECT_EQ(chunks[next].type, "PLTE");
    EXPECT_EQ(chunks[next].data, plte);
    ++next;
  }
  Bytes zlibStream;
  std::vector<size_t> idatSizes;
  for (; next < chunks.size() && chunks[next].type == "IDAT"; ++next) {
    zlibStream.insert(zlibStream.end(), chunks[next].data.begin(), chunks[next].data.end());
    idatSizes.push_back(chunks[next].data.size());
  }
  EXPECT_FALSE(idatSizes.empty());
  for (size_t i = 0; i + 1 < idatSizes.size(); ++i) EXPECT_EQ(idatSizes[i], 65535u) << "IDAT " << i;
  if (!idatSizes.empty()) {
    EXPECT_GE(idatSizes.back(), 1u);
    EXPECT_LE(idatSizes.back(), 65535u);
  }
  EXPECT_EQ(next + 1, chunks.size()) << "only IEND may follow the IDAT chunks";
  if (next < chunks.size()) {
    EXPECT_EQ(chunks[next].type, "IEND");
    EXPECT_TRUE(chunks[next].data.empty());
  }
  // One zlib stream: deflate with a 32 KiB window, level flag of levels 7 to 9, check bits.
  EXPECT_GE(zlibStream.size(), 2u);
  if (zlibStream.size() >= 2) {
    EXPECT_EQ(zlibStream[0], 0x78);
    EXPECT_EQ(zlibStream[1], 0xDA);
  }
  return zlibStream;
}

// The picture's colours as a decoder should give them: red-green-blue rows, top row first.
Decoded ColoursOf(const Bitmap& picture) {
  Decoded out{picture.width, picture.height, {}};
  out.rgb.reserve(size_t(picture.width) * size_t(picture.height) * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (int v : PixelAt(picture, x, y)) out.rgb.push_back(uint8_t(v));
    }
  }
  return out;
}

void ExpectPixels(const Decoded& want, const Decoded& got, const char* decoder) {
  ASSERT_EQ(got.width, want.width) << decoder;
  ASSERT_EQ(got.height, want.height) << decoder;
  ASSERT_EQ(got.rgb.size(), want.rgb.size()) << decoder;
  const auto diff = std::mismatch(want.rgb.begin(), want.rgb.end(), got.rgb.begin());
  if (diff.first != want.rgb.end()) {
    const size_t pixel = size_t(diff.first - want.rgb.begin()) / 3;
    ADD_FAILURE() << decoder << " differs at " << pixel % size_t(want.width) << ","
                  << pixel / size_t(want.width);
  }
}

TEST(PngWriter, WritesExactPixelsInTheFixedChunkLayout) {
  const Bitmap cases[] = {
      NoisePicture(1, 1, 32),  // one scanline of 4 bytes
      NoisePicture(13, 7,
                   24),  // width not a multiple of 4: fill bytes in the bitmap, none in the file
      NoisePicture(33, 9, 32),
      NoisePicture(7, 3, 16),
      NoisePicture(19, 5, 8),
      NoisePicture(9, 3, 4),
      NoisePicture(21, 4, 1),
      SmoothPicture(150, 40, 32),  // long matches, where the compression level shows
      NoisePicture(300, 200, 32),  // about 180 KB of incompressible data: several IDAT chunks
  };
  for (const Bitmap& picture : cases) {
    SCOPED_TRACE(Describe(picture));
    test::MemoryFile file;
    ASSERT_TRUE(WritePngInPieces(picture, file, {1, 0, 1}));
    const Bytes zlibStream = CheckPngLayout(picture, file.bytes);
    if (picture.width == 300) {
      EXPECT_GT(zlibStream.size(), 2 * 65535u) << "three IDAT chunks or more";
    }
    // One zlib stream of the Sub-filtered rows, made with level 7, window 2^15, memory level 8.
    const Bytes scanlines = ExpectedScanlines(picture);
    EXPECT_EQ(Inflate(zlibStream), scanlines);
    EXPECT_EQ(zlibStream, Deflate(scanlines));
    ExpectPixels(ColoursOf(picture), DecodePng(file.bytes), "libpng");
  }
}

TEST(PngWriter, CutsRowsIntoPiecesNoneBelowTheSmallestSize) {
  struct Case {
    int height;
    size_t lineBytes;
    PngPieces pieces;
    size_t count;  // worked out by hand
  };
  const Case cases[] = {
      {100, 1000, {8, 0}, 8},       // 12 or 13 rows each
      {100, 1000, {8, 25000}, 4},   // 25 rows at least
      {100, 1000, {8, 25001}, 3},   // 26 rows at least: 4 pieces would leave one of 25
      {100, 1000, {8, 100000}, 1},  // exactly the whole picture
      {100, 1000, {8, 100001}, 1},  // smaller than one piece: still written
      {5, 10, {8, 0}, 5},           // one row each, never an empty piece
      {7, 10, {0, 0}, 1},           // nonsense counts make one piece
      {7, 10, {-3, 0}, 1},
      {1, 10, {2, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " rows of " + std::to_string(c.lineBytes) + ", " +
                 std::to_string(c.pieces.count) + " pieces of " +
                 std::to_string(c.pieces.minBytes) + " bytes or more");
    const std::vector<int> rows = PngPieceRows(c.height, c.lineBytes, c.pieces);
    ASSERT_EQ(rows.size(), c.count + 1);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), c.height);
    for (size_t k = 0; k < c.count; ++k) {
      EXPECT_LT(rows[k], rows[k + 1]);
      if (c.count > 1) {
        EXPECT_GE(size_t(rows[k + 1] - rows[k]) * c.lineBytes, c.pieces.minBytes);
      }
    }
  }
}

// Decodes every "<picture> in <n>.png" in `folder` with PIL and compares its colours with
// "<picture>.rgb", the red-green-blue rows the picture shows. False, with the differences
// printed, when PIL decodes any of them to other colours, finds other than `files` files or
// cannot be run. Debian's Python: PIL comes from the python3-pil package.
bool PilDecodesAsExpected(const std::string& folder, size_t files) {
  const std::string script =
      "import glob, os, sys\n"
      "from PIL import Image\n"
      "paths = sorted(glob.glob(os.path.join(sys.argv[1], '*.png')))\n"
      "bad = len(paths) != int(sys.argv[2])\n"
      "for path in paths:\n"
      "    want = open(path[:path.rindex(' in ')] + '.rgb', 'rb').read()\n"
      "    with Image.open(path) as im:\n"
      "        got = im.convert('RGB').tobytes()\n"
      "    if got != want:\n"
      "        bad = True\n"
      "        at = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), -1)\n"
      "        print('PIL:', os.path.basename(path), len(got), 'bytes, first difference at', at)\n"
      "print('PIL decoded', len(paths), 'files')\n"
      "sys.exit(1 if bad else 0)\n";
  const std::string command =
      "/usr/bin/python3 -c \"" + script + "\" '" + folder + "' " + std::to_string(files);
  return std::system(command.c_str()) == 0;
}

// A 32-bit picture at another depth: direct colours as near as the depth holds them, paletted
// depths as shades of grey.
Bitmap AtDepth(const Bitmap& source, int bpp) {
  Bitmap b(source.width, source.height, bpp);  // paletted depths get a grey-scale palette
  for (int y = 0; y < b.height; ++y) {
    const uint8_t* s = source.Row(y);
    uint8_t* row = b.Row(y);
    for (int x = 0; x < b.width; ++x) {
      const int bl = s[4 * x], g = s[4 * x + 1], r = s[4 * x + 2];
      const int grey = (r * 77 + g * 150 + bl * 29) >> 8;
      switch (bpp) {
        case 32: std::memcpy(row + 4 * x, s + 4 * x, 4); break;
        case 24: std::memcpy(row + 3 * x, s + 4 * x, 3); break;
        case 16: {
          const int v = ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3);
          row[2 * x] = uint8_t(v);
          row[2 * x + 1] = uint8_t(v >> 8);
          break;
        }
        case 8: row[x] = uint8_t(grey); break;
        case 4: row[x / 2] = uint8_t(x % 2 ? (row[x / 2] & 0xF0) | (grey >> 4)
                                           : (row[x / 2] & 0x0F) | (grey & 0xF0));
          break;
        case 1: {
          const uint8_t bit = uint8_t(0x80 >> (x % 8));
          row[x / 8] = uint8_t(grey >= 128 ? row[x / 8] | bit : row[x / 8] & ~bit);
          break;
        }
      }
    }
  }
  return b;
}

TEST(PngWriter, PiecesMakeOneStreamThatDecodesToThePicture) {
  constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
  enum Kind { kNoise, kRepeating, kScreen };
  struct Shape {
    int width, height;
    Kind kind;
  };
  const Shape shapes[] = {
      {1, 1, kNoise},
      {301, 1, kNoise},    // one row: one piece, however many are asked for
      {1, 67, kNoise},     // one column: pieces of a few bytes, each primed with all rows before it
      {23, 9, kNoise},     // rows a little more than 8 pieces, which differ by one row
      {17, 7, kNoise},     // a little fewer rows than pieces
      {11000, 6, kNoise},  // a row wider than the window: the dictionary is the end of one row
      {400, 64, kRepeating},  // only the rows before a piece make it small
      {1920, 1080, kScreen},
  };
  test::TempFolder folder;  // every file, for PIL to read at the end
  size_t files = 0;
  for (const Shape& shape : shapes) {
    const Bitmap screen = shape.kind == kScreen
                              ? bench::MakeScreenPicture(shape.width, shape.height)
                              : Bitmap();
    for (int bpp : kDepths) {
      Bitmap picture = shape.kind == kScreen ? AtDepth(screen, bpp)
                                             : NoisePicture(shape.width, shape.height, bpp, 7);
      if (shape.kind == kRepeating) {  // the first 5 rows over and over
        for (int y = 5; y < picture.height; ++y)
          std::memcpy(picture.Row(y), picture.Row(y - 5), picture.Stride());
      }
      test::MemoryFile single;
      ASSERT_TRUE(WritePngInPieces(picture, single, {1, 0, 1}));
      const Bytes scanlines = ExpectedScanlines(picture);
      const Decoded want = ColoursOf(picture);
      test::WriteAll(folder.path() + Describe(picture) + ".rgb",
                     std::string(want.rgb.begin(), want.rgb.end()));
      for (int count = 1; count <= 8; ++count) {
        SCOPED_TRACE(Describe(picture) + " in " + std::to_string(count) + " pieces");
        test::MemoryFile file;
        ASSERT_TRUE(WritePngInPieces(picture, file, {count, 0, count}));
        const Bytes zlibStream = CheckPngLayout(picture, file.bytes);
        EXPECT_EQ(Inflate(zlibStream), scanlines);  // zlib checks the Adler-32 at the end
        const size_t pieces = std::min(count, picture.height);
        if (pieces == 1) {
          EXPECT_TRUE(file.bytes == single.bytes) << "one piece is one plain zlib stream";
        }
        EXPECT_LE(double(file.bytes.size()), 1.005 * double(single.bytes.size()) + 64.0 * pieces);
        if (shape.kind != kScreen) {  // as when no thread can be started
          test::MemoryFile alone;
          ASSERT_TRUE(WritePngInPieces(picture, alone, {count, 0, 1}));
          EXPECT_TRUE(alone.bytes == file.bytes) << "the file depends on the threads";
        }
        ExpectPixels(want, DecodePng(file.bytes), "libpng");

        test::WriteAll(folder.path() + Describe(picture) + " in " + std::to_string(count) + ".png",
                       std::string(file.bytes.begin(), file.bytes.end()));
        ++files;
      }
    }
  }
  EXPECT_TRUE(PilDecodesAsExpected(test::Native(folder.path()).string(), files));
}

// ---- BMP ------------------------------------------------------------------------------------

TEST(BmpWriter, WritesHeadersColourTableAndBottomUpRows) {
  struct Case {
    Bitmap picture;
    uint32_t fileSize;  // worked out by hand
  };
  const Case cases[] = {
      {NoisePicture(10, 10, 32), 454},        // rows of 40 bytes
      {NoisePicture(10, 10, 24), 374},        // rows of 30 pixel bytes and 2 fill bytes
      {NoisePicture(1, 1, 32), 58},           // one row of 4 bytes
      {NoisePicture(13, 5, 24), 254},         // 39 + 1 per row
      {NoisePicture(7, 3, 16), 102},          // 14 + 2 per row
      {NoisePicture(19, 5, 8), 1178},         // 1024-byte colour table, 19 + 1 per row
      {NoisePicture(9, 3, 4), 142},           // 64-byte colour table, 4.5 bytes of 8 per row
      {NoisePicture(21, 4, 1), 78},           // 8-byte colour table, 21 bits of 32 per row
      {NoisePicture(700, 400, 32), 1120054},  // more than one block of output
  };
  for (const Case& c : cases) {
    const Bitmap& b = c.picture;
    SCOPED_TRACE(Describe(b));
    test::MemoryFile file;
    ASSERT_TRUE(WriteBmp(b, file));
    const Bytes& f = file.bytes;
    ASSERT_EQ(f.size(), c.fileSize);

    const uint32_t entries = b.bitsPerPixel <= 8 ? 1u << b.bitsPerPixel : 0;
    const uint32_t offset = 54 + 4 * entries;
    const uint32_t rowSize = (uint32_t(b.width) * uint32_t(b.bitsPerPixel) + 31) / 32 * 4;
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(&f[2]), c.fileSize);
    EXPECT_EQ(Le32(&f[6]), 0u) << "reserved";
    EXPECT_EQ(Le32(&f[10]), offset);
    EXPECT_EQ(Le32(&f[14]), 40u);
    EXPECT_EQ(Le32(&f[18]), uint32_t(b.width));
    EXPECT_EQ(Le32(&f[22]), uint32_t(b.height));
    EXPECT_EQ(Le16(&f[26]), 1u) << "planes";
    EXPECT_EQ(Le16(&f[28]), uint32_t(b.bitsPerPixel));
    EXPECT_EQ(Le32(&f[30]), 0u) << "BI_RGB";
    EXPECT_EQ(Le32(&f[34]), rowSize * uint32_t(b.height));
    EXPECT_EQ(Le32(&f[38]), 0u);
    EXPECT_EQ(Le32(&f[42]), 0u);
    EXPECT_EQ(Le32(&f[46]), entries) << "colours used";
    EXPECT_EQ(Le32(&f[50]), 0u) << "important colours";
    for (uint32_t i = 0; i < entries; ++i) {
      const PaletteEntry& e = b.palette[i];
      EXPECT_EQ(Bytes(f.begin() + 54 + 4 * i, f.begin() + 58 + 4 * i),
                (Bytes{e.blue, e.green, e.red, 0}))
          << "entry " << i;
    }

    for (int y = 0; y < b.height; ++y) {
      Bytes want;
      if (b.bitsPerPixel <= 8) {
        want = IndexBytes(b, y);
      } else {
        const uint8_t* src = b.pixels.data() + size_t(y) * b.Stride();
        for (int x = 0; x < b.width; ++x) {
          switch (b.bitsPerPixel) {
            case 32:
              want.insert(want.end(), {src[4 * x], src[4 * x + 1], src[4 * x + 2], 0});
              break;
            case 24: want.insert(want.end(), {src[3 * x], src[3 * x + 1], src[3 * x + 2]}); break;
            case 16: want.insert(want.end(), {src[2 * x], src[2 * x + 1]}); break;
          }
        }
      }
      want.resize(rowSize, 0);
      const auto row = f.begin() + long(offset + rowSize * uint32_t(b.height - 1 - y));
      ASSERT_EQ(Bytes(row, row + rowSize), want) << "bitmap row " << y;
    }
    EXPECT_LT(file.writes, 8) << "rows go out in large blocks";
  }
}

// ---- common ---------------------------------------------------------------------------------

using Writer = std::function<bool(const Bitmap&, platform::OutputFile&)>;

struct NamedWriter {
  const char* name;
  Writer write;
};

const NamedWriter kWriters[] = {{"JPEG", WriteJpeg}, {"PNG", WritePng}, {"BMP", WriteBmp}};

struct ThrowingFile : platform::OutputFile {
  bool Write(const void*, size_t) override { throw std::runtime_error("disk gone"); }
  bool Close() override { return true; }
};

TEST(ImageWriters, RefusedWriteIsAFailure) {
  // Large enough for several IDAT chunks and several BMP blocks.
  const Bitmap picture = NoisePicture(700, 400, 32);
  struct Case {
    const char* name;
    Writer write;
    std::vector<int> refused;  // the first write refused (0 is the first)
  };
  const Case cases[] = {
      {"JPEG", WriteJpeg, {0}},
      {"PNG", WritePng, {0, 1, 2}},
      {"PNG in 4 pieces",
       [](const Bitmap& b, platform::OutputFile& f) { return WritePngInPieces(b, f, {4, 0, 4}); },
       {0, 1, 2}},
      {"BMP", WriteBmp, {0, 1, 2}}};
  for (const Case& c : cases) {
    for (int refused : c.refused) {
      SCOPED_TRACE(std::string(c.name) + " refused from write " + std::to_string(refused));
      test::MemoryFile file(refused);
      EXPECT_FALSE(c.write(picture, file));
      EXPECT_EQ(file.writes, refused + 1) << "no write after the refused one";
    }
    ThrowingFile throwing;
    EXPECT_FALSE(c.write(picture, throwing)) << c.name << " with a file that throws";
  }
}

TEST(ImageWriters, EmptyBitmapWritesNothing) {
  for (const NamedWriter& w : kWriters) {
    for (const Bitmap& empty : {Bitmap(0, 5), Bitmap(5, 0), Bitmap(0, 0), Bitmap()}) {
      SCOPED_TRACE(std::string(w.name) + " " + Describe(empty));
      test::MemoryFile file;
      EXPECT_FALSE(w.write(empty, file));
      EXPECT_EQ(file.writes, 0);
    }
  }
}

TEST(ClipboardDib, HoldsEveryPixelAs24BitRowsBottomUp) {
  for (const int bpp : {1, 4, 8, 16, 24, 32}) {
    for (const int w : {1, 2, 3, 5, 33}) {
      SCOPED_TRACE("depth " + std::to_string(bpp) + ", width " + std::to_string(w));
      const int h = 3;
      const Bitmap b = NoisePicture(w, h, bpp, uint32_t(bpp * 100 + w));
      const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
      ASSERT_EQ(PackedDibSize(b), 40 + stride * h);
      Bytes dib(PackedDibSize(b), 0xEE);
      WritePackedDib(b, dib.data());
      // BITMAPINFOHEADER: size, width, a positive height (bottom-up), one plane, 24 bits,
      // BI_RGB, the image size, then zeros (no resolution, no colour table).
      EXPECT_EQ(Le32(&dib[0]), 40u);
      EXPECT_EQ(Le32(&dib[4]), uint32_t(w));
      EXPECT_EQ(Le32(&dib[8]), uint32_t(h));
      EXPECT_EQ(dib[12] | dib[13] << 8, 1);
      EXPECT_EQ(dib[14] | dib[15] << 8, 24);
      EXPECT_EQ(Le32(&dib[16]), 0u);
      EXPECT_EQ(Le32(&dib[20]), stride * h);
      for (int i = 24; i < 40; ++i) EXPECT_EQ(dib[size_t(i)], 0) << i;
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = &dib[40 + size_t(h - 1 - y) * stride];
        for (int x = 0; x < w; ++x) {
          const Rgb expected = PixelAt(b, x, y);
          ASSERT_EQ((Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]}), expected) << x << "," << y;
        }
        for (size_t i = size_t(w) * 3; i < stride; ++i) ASSERT_EQ(row[i], 0) << "fill of row " << y;
      }
    }
  }
}

TEST(ClipboardDib, NothingForAnEmptyOrUnknownBitmap) {
  EXPECT_EQ(PackedDibSize(Bitmap(0, 5)), 0u);
  EXPECT_EQ(PackedDibSize(Bitmap(5, 0)), 0u);
  Bitmap odd(2, 2);
  odd.bitsPerPixel = 12;
  EXPECT_EQ(PackedDibSize(odd), 0u);
  Bitmap missing(4, 4);
  missing.pixels.resize(10);
  EXPECT_EQ(PackedDibSize(missing), 0u);
}

}  // namespace
}  // namespace capzelt
