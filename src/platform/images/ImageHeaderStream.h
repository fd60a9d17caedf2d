#pragma once

#include <cstdio>

struct LumoImageHeader;

namespace lumo {

// The images module's reading of a header from a stream open at the start of the image (a PNG or
// JPEG, told by its content), as lumo_read_image_header reads a file's. The stream stays open.
int readImageHeader(std::FILE* file, long long maximumSide, LumoImageHeader* header);

} // namespace lumo
