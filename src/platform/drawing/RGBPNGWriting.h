#pragma once

#include <string>

namespace lumo {

// The rows of a W x H 32-bit xRGB surface (native byte order) as an 8-bit RGB PNG at zlib's fastest
// level, every row filtered "up". Tall images are deflated in bands of rows that join into one
// stream (each band but the last ends on a sync flush), on up to `threads` threads; the bytes are
// the same for any number of threads. Empty when zlib fails.
std::string writtenRGBPNG(const unsigned char* pixels, int stride, int width, int height, int threads);

} // namespace lumo
