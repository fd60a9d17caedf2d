#pragma once

#include <string>

namespace lumo {

// Reads an opaque RGB PNG of 8 or 16 bits, not interlaced (what device captures are), straight into
// the rows of a W x H 32-bit xRGB surface (native byte order), 16-bit samples cut to their high byte.
// False when the file holds anything else (transparency, an unknown critical chunk) or is damaged;
// the rows may then hold part of the image.
bool readRGBPNG(const std::string& bytes, unsigned char* pixels, int stride, int width, int height);

} // namespace lumo
