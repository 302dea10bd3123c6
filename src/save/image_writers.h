#pragma once
// The three picture file formats. Each writer encodes the whole bitmap into `out` and returns
// false on any failure (a write refused, memory exhausted, the compressor reporting an error);
// it never throws. The caller creates and removes the file.
#include <cstddef>
#include <vector>

#include "image/bitmap.h"
#include "platform/file_system.h"

namespace capzelt {

bool WriteJpeg(const Bitmap& bitmap, platform::OutputFile& out);
bool WritePng(const Bitmap& bitmap, platform::OutputFile& out);
bool WriteBmp(const Bitmap& bitmap, platform::OutputFile& out);

// How the PNG writer shares out its work: the rows are cut into at most `count` pieces of
// consecutive rows, none with fewer than `minBytes` bytes of filtered rows, which up to
// `threads` threads (the caller's included) compress. The file depends on the pieces only, not
// on the threads. One piece is one plain zlib stream.
struct PngPieces {
  int count = 1;
  size_t minBytes = 0;
  int threads = 1;
};

// Four pieces per core, so that the cores finish together although some rows cost more than
// others, but none below 256 KiB: a smaller piece saves less time than handing it out costs,
// and each piece adds a few bytes to the file. As many threads as cores.
PngPieces DefaultPngPieces();

bool WritePngInPieces(const Bitmap& bitmap, platform::OutputFile& out, PngPieces pieces);

// Where the PNG writer cuts `height` rows of `lineBytes` filtered bytes: the first row of each
// piece, then `height`.
std::vector<int> PngPieceRows(int height, size_t lineBytes, PngPieces pieces);

}  // namespace capzelt
