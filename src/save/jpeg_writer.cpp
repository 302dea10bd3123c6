// JPEG files: a baseline JFIF stream of quality 90 made by libjpeg (interface version 62).
//
// libjpeg reports errors through error_exit, which must not return; ours jumps back to the
// setjmp in Compress, so no C++ exception ever crosses the library's C frames. Everything with
// a destructor lives outside Compress, which holds only plain data across the jump.
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs size_t and FILE declared first
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "save/image_writers.h"
#include "image/pixel_rows.h"

namespace capzelt {
namespace {

constexpr int kQuality = 90;
// Rows are converted to red-green-blue a strip at a time: one row of 4:2:0 MCUs, which the
// compressor takes in one go, read from the bitmap in one sequential sweep.
constexpr int kStripRows = 16;

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that the library's pointer to it is a pointer to this
  std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OutputMessage(j_common_ptr) {}  // the writer reports failures only through its result

// The compressed stream, grown in memory; written to the file in one piece at the end.
struct Stream {
  std::unique_ptr<uint8_t[]> data;
  size_t capacity = 0;
  size_t size = 0;

  bool Reserve(size_t n) {
    std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[n]);
    if (!bigger) return false;
    if (size != 0) std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
    capacity = n;
    return true;
  }
};

struct Destination {
  jpeg_destination_mgr pub;  // first, as above
  Stream* stream;
};

Stream& StreamOf(j_compress_ptr cinfo) {
  return *reinterpret_cast<Destination*>(cinfo->dest)->stream;
}

void InitDestination(j_compress_ptr cinfo) {
  Stream& s = StreamOf(cinfo);
  s.size = 0;
  cinfo->dest->next_output_byte = s.data.get();
  cinfo->dest->free_in_buffer = s.capacity;
}

// The buffer is full: keep what it holds and double it.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  Stream& s = StreamOf(cinfo);
  s.size = s.capacity;
  if (!s.Reserve(s.capacity * 2)) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  cinfo->dest->next_output_byte = s.data.get() + s.size;
  cinfo->dest->free_in_buffer = s.capacity - s.size;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  Stream& s = StreamOf(cinfo);
  s.size = s.capacity - cinfo->dest->free_in_buffer;
}

// Compresses the bitmap into `stream`, converting its rows strip by strip into `strip`
// (kStripRows rows of width * 3 bytes).
bool Compress(const Bitmap& bitmap, const pixel_rows::RgbRows& rows, uint8_t* strip,
              Stream& stream) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  Destination dest;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = OutputMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);

  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;
  dest.stream = &stream;
  cinfo.dest = &dest.pub;

  cinfo.image_width = JDIMENSION(bitmap.width);
  cinfo.image_height = JDIMENSION(bitmap.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kQuality, TRUE);
  cinfo.dct_method = JDCT_FLOAT;
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW pointers[kStripRows];
  const size_t rowBytes = size_t(bitmap.width) * 3;
  for (int i = 0; i < kStripRows; ++i) pointers[i] = strip + size_t(i) * rowBytes;
  for (int y = 0; y < bitmap.height; y += kStripRows) {
    const int n = std::min(kStripRows, bitmap.height - y);
    for (int i = 0; i < n; ++i) rows.Convert(y + i, pointers[i]);
    jpeg_write_scanlines(&cinfo, pointers, JDIMENSION(n));
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool WriteJpeg(const Bitmap& bitmap, platform::OutputFile& out) {
  if (!pixel_rows::Encodable(bitmap)) return false;
  std::unique_ptr<uint8_t[]> strip(new (std::nothrow)
                                       uint8_t[size_t(bitmap.width) * 3 * kStripRows]);
  if (!strip) return false;
  // A screen picture at this quality takes about one to two bits per pixel; the stream
  // doubles when it needs more.
  Stream stream;
  const size_t pixels = size_t(bitmap.width) * size_t(bitmap.height);
  if (!stream.Reserve(std::max<size_t>(pixels / 4, 16 * 1024))) return false;
  const pixel_rows::RgbRows rows(bitmap);
  if (!Compress(bitmap, rows, strip.get(), stream)) return false;
  try {
    return out.Write(stream.data.get(), stream.size);
  } catch (...) {  // from the output file: still a failed write
    return false;
  }
}

}  // namespace capzelt
