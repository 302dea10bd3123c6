// PNG files: signature, IHDR, PLTE for paletted bitmaps, IDAT chunks, IEND.
//
// The image data are one zlib stream (level 7, 32 KiB window, memory level 8) of Sub-filtered
// scanlines. To use every core, the rows are cut into pieces of consecutive rows; each piece is
// filtered and deflated raw by one thread, and the pieces are laid one after the other behind
// one zlib header and closed by one Adler-32 combined from theirs. A piece after the first
// starts with the 32 KiB of filtered rows before it as its dictionary, so its matches reach back
// as in one stream, and every piece but the last ends with a sync flush, which leaves it on a
// byte boundary without closing the stream (a full flush would write the same bytes here: the
// piece's compressor is not used afterwards). The calling thread compresses the first piece
// straight into one buffer of 65535 bytes, which goes out as an IDAT chunk whenever it is full;
// the other pieces, taken in turn by as many threads as there are cores, the calling one
// included, keep their compressed bytes until their turn comes. With one piece the stream is
// exactly the one zlib makes in one go.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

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
constexpr uint8_t kZlibHeader[2] = {0x78, 0xDA};  // deflate, 32 KiB window, level 7 or more
constexpr size_t kDictionary = 32768;
constexpr int kPiecesPerCore = 4;
constexpr size_t kDefaultMinPiece = 256 * 1024;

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

// A raw deflate stream (no zlib header or Adler-32: those belong to the whole picture).
struct DeflateStream {
  z_stream z{};
  bool open = false;
  bool Open() {
    open = deflateInit2(&z, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) ==
           Z_OK;
    return open;
  }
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
        dataBytes_(Size(bitmap) - 1),
        distance_(paletted_ ? 1 : 3) {}

  // The bytes of one scanline of `bitmap`, filter byte included.
  static size_t Size(const Bitmap& bitmap) {
    return 1 + (bitmap.bitsPerPixel <= 8
                    ? pixel_rows::PackedRowBytes(bitmap.width, bitmap.bitsPerPixel)
                    : size_t(bitmap.width) * 3);
  }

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

// Rows [first, end) of one piece: filters them, adds them to `adler` and deflates them into
// the output space of `z`. `drain` is called whenever that space is full and more must come;
// it hands out new space. The last piece finishes the stream; the others end on a byte boundary.
template <class Drain>
bool CompressRows(const Bitmap& bitmap, int first, int end, bool last, DeflateStream& stream,
                  uLong& adler, Drain drain, const std::atomic<bool>& stop) {
  Scanlines lines(bitmap);
  if (!lines.Allocate()) return false;
  z_stream& z = stream.z;
  if (first > 0) {
    // The filtered bytes that precede the piece in the whole stream, as far back as the window.
    const int rows = int(std::min<size_t>(size_t(first), (kDictionary - 1) / lines.Size() + 1));
    std::vector<uint8_t> before;
    before.reserve(size_t(rows) * lines.Size());
    for (int y = first - rows; y < first; ++y) {
      const uint8_t* line = lines.Make(y);
      before.insert(before.end(), line, line + lines.Size());
    }
    const size_t size = std::min(before.size(), kDictionary);
    if (deflateSetDictionary(&z, before.data() + before.size() - size, uInt(size)) != Z_OK)
      return false;
  }
  for (int y = first; y < end; ++y) {
    if (stop) return false;
    const uint8_t* line = lines.Make(y);
    adler = adler32(adler, line, uInt(lines.Size()));
    z.next_in = const_cast<Bytef*>(line);
    z.avail_in = uInt(lines.Size());
    do {
      if (z.avail_out == 0 && !drain(z)) return false;
      const int r = deflate(&z, Z_NO_FLUSH);
      if (r != Z_OK && r != Z_BUF_ERROR) return false;
    } while (z.avail_in != 0 || z.avail_out == 0);
  }
  for (;;) {
    if (z.avail_out == 0 && !drain(z)) return false;
    const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (r == Z_STREAM_END) return true;
    if (r != Z_OK && r != Z_BUF_ERROR) return false;
    if (z.avail_out != 0) return !last;  // a flush is complete once it leaves space unused
  }
}

// A piece after the first, compressed into memory of its own.
struct Piece {
  int first = 0, end = 0;
  std::vector<uint8_t> out;
  uLong adler = adler32(0, Z_NULL, 0);
  bool ok = false;
  bool finished = false;  // guarded by the mutex of Workers

  void Compress(const Bitmap& bitmap, bool last, const std::atomic<bool>& stop) noexcept {
    try {
      DeflateStream stream;
      if (!stream.Open()) return;
      auto grow = [this](z_stream& z) {
        const size_t used = out.size();
        out.resize(used + std::max<size_t>(used, kIdatSize));
        z.next_out = out.data() + used;
        z.avail_out = uInt(out.size() - used);
        return true;
      };
      ok = CompressRows(bitmap, first, end, last, stream, adler, grow, stop);
      out.resize(out.size() - stream.z.avail_out);
    } catch (...) {  // memory exhausted: the piece fails, and with it the picture
      ok = false;
    }
  }
};

// Threads that take the pieces after the first one by one, in order, until none is left.
// Pieces are taken rather than dealt out because their cost differs: a screenshot's text costs
// deflate several times what its plain areas do. The output does not depend on which thread
// compressed a piece, nor on how many threads there were.
class Workers {
 public:
  Workers(const Bitmap& bitmap, std::vector<Piece>& pieces) : bitmap_(bitmap), pieces_(pieces) {}

  // Starts up to `count` threads; fewer when the system has no more to give.
  void Start(size_t count) {
    threads_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      try {
        threads_.emplace_back(&Workers::Run, this);
      } catch (...) {  // std::system_error: the pieces are left to the threads there are
        break;
      }
    }
  }

  // Compresses pieces until none is left to take; the writer's own thread joins in as well.
  void Run() noexcept {
    for (size_t k = next_++; k < pieces_.size() && !stop_; k = next_++) {
      pieces_[k].Compress(bitmap_, k + 1 == pieces_.size(), stop_);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        pieces_[k].finished = true;
      }
      finished_.notify_all();
    }
  }

  // Piece k once it is compressed. Only after Run has returned on this thread, so that every
  // piece has been taken.
  const Piece& Wait(size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return pieces_[k].finished; });
    return pieces_[k];
  }

  const std::atomic<bool>& Stop() const { return stop_; }

  // Whatever path leaves the writer, the threads give up their pieces and end before the
  // pieces and the bitmap go away.
  ~Workers() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  const Bitmap& bitmap_;
  std::vector<Piece>& pieces_;
  std::atomic<size_t> next_{1};  // the first piece is the writer's
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::thread> threads_;
};

class PngWriter {
 public:
  PngWriter(const Bitmap& bitmap, platform::OutputFile& out, PngPieces pieces)
      : bitmap_(bitmap), out_(out), pieces_(pieces) {}

  bool Write() {
    // The chunk buffer holds one IDAT and, at the end, the IEND after it.
    chunk_.reset(new (std::nothrow) uint8_t[kIdatSize + 2 * kChunkFrame]);
    if (!chunk_) return false;
    const size_t lineBytes = Scanlines::Size(bitmap_);
    const std::vector<int> rows = PngPieceRows(bitmap_.height, lineBytes, pieces_);
    const size_t count = rows.size() - 1;
    std::vector<Piece> pieces(count);
    for (size_t k = 0; k < count; ++k) {
      pieces[k].first = rows[k];
      pieces[k].end = rows[k + 1];
    }
    Workers workers(bitmap_, pieces);
    workers.Start(std::min(count, size_t(std::max(pieces_.threads, 1))) - 1);

    if (!WriteHeader() || !Append(kZlibHeader, sizeof kZlibHeader)) return false;
    DeflateStream stream;
    if (!stream.Open()) return false;
    uLong adler = adler32(0, Z_NULL, 0);
    z_stream& z = stream.z;
    z.next_out = chunk_.get() + 8 + used_;
    z.avail_out = uInt(kIdatSize - used_);
    auto writeFull = [this](z_stream& s) {
      if (!WriteFullIdat()) return false;
      s.next_out = chunk_.get() + 8;
      s.avail_out = uInt(kIdatSize);
      return true;
    };
    if (!CompressRows(bitmap_, 0, rows[1], count == 1, stream, adler, writeFull,
                      workers.Stop())) {
      return false;
    }
    used_ = kIdatSize - z.avail_out;

    workers.Run();
    for (size_t k = 1; k < count; ++k) {
      const Piece& piece = workers.Wait(k);
      if (!piece.ok || !Append(piece.out.data(), piece.out.size())) return false;
      // Only the length modulo 65521 enters the combination, which keeps it within z_off_t
      // (32 bits on Windows) for any picture.
      const size_t length = size_t(piece.end - piece.first) * lineBytes;
      adler = adler32_combine(adler, piece.adler, z_off_t(length % 65521));
    }
    uint8_t trailer[4];
    Put32(trailer, uint32_t(adler));
    if (!Append(trailer, sizeof trailer)) return false;
    // The stream ends with its Adler-32, so the last IDAT is never empty.
    const size_t last = FrameChunk(chunk_.get(), "IDAT", used_);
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

  // Adds `size` bytes of the zlib stream, writing the buffer out as an IDAT whenever it is
  // full and more is to come.
  bool Append(const uint8_t* data, size_t size) {
    while (size > 0) {
      if (used_ == kIdatSize) {
        if (!WriteFullIdat()) return false;
      }
      const size_t n = std::min(size, kIdatSize - used_);
      std::memcpy(chunk_.get() + 8 + used_, data, n);
      used_ += n;
      data += n;
      size -= n;
    }
    return true;
  }

  bool WriteFullIdat() {
    used_ = 0;
    return out_.Write(chunk_.get(), FrameChunk(chunk_.get(), "IDAT", kIdatSize));
  }

  const Bitmap& bitmap_;
  platform::OutputFile& out_;
  PngPieces pieces_;
  std::unique_ptr<uint8_t[]> chunk_;
  size_t used_ = 0;  // bytes of the zlib stream in the chunk buffer
};

}  // namespace

PngPieces DefaultPngPieces() {
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  return {kPiecesPerCore * cores, kDefaultMinPiece, cores};
}

std::vector<int> PngPieceRows(int height, size_t lineBytes, PngPieces pieces) {
  // Pieces differ by one row at most, so the smallest has height / count rows.
  lineBytes = std::max<size_t>(lineBytes, 1);
  const size_t minRows = std::max<size_t>(1, (pieces.minBytes + lineBytes - 1) / lineBytes);
  const size_t most = size_t(std::max(height, 0)) / minRows;
  const size_t count = std::max<size_t>(1, std::min(size_t(std::max(pieces.count, 1)), most));
  std::vector<int> rows(count + 1);
  for (size_t k = 0; k <= count; ++k) rows[k] = int(uint64_t(height) * k / count);
  return rows;
}

bool WritePngInPieces(const Bitmap& bitmap, platform::OutputFile& out, PngPieces pieces) {
  if (!pixel_rows::Encodable(bitmap)) return false;
  try {
    return PngWriter(bitmap, out, pieces).Write();
  } catch (...) {  // from the output file, or memory exhausted: still a failed write
    return false;
  }
}

bool WritePng(const Bitmap& bitmap, platform::OutputFile& out) {
  return WritePngInPieces(bitmap, out, DefaultPngPieces());
}

}  // namespace capzelt
