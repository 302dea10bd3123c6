#pragma once
// The three picture file formats. Each writer encodes the whole bitmap into `out` and returns
// false on any failure (a write refused, memory exhausted, the compressor reporting an error);
// it never throws. The caller creates and removes the file.
#include "image/bitmap.h"
#include "platform/file_system.h"

namespace capzelt {

bool WriteJpeg(const Bitmap& bitmap, platform::OutputFile& out);
bool WritePng(const Bitmap& bitmap, platform::OutputFile& out);
bool WriteBmp(const Bitmap& bitmap, platform::OutputFile& out);

}  // namespace capzelt
