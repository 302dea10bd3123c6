#pragma once
// The JPEG a picture file must hold, as settings of a bare libjpeg compressor: 24-bit RGB input,
// quality 90 with the standard tables, float DCT (baseline, 4:2:0 by libjpeg's defaults).
// The tests' reference encoder and the benchmark's floor both use it.
#include <cstdio>  // jpeglib.h needs size_t and FILE declared first

#include <jpeglib.h>

namespace capzelt::test {

inline void SetJpegParameters(jpeg_compress_struct& c, int width, int height) {
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  c.dct_method = JDCT_FLOAT;
}

}  // namespace capzelt::test
