#pragma once

#include <cstdint>

namespace lumo {

// Blurs an 8-bit alpha image in place with three box passes each way, which looks like a Gaussian of
// the given standard deviation. `stride` is the bytes per row.
void boxBlurAlpha(uint8_t* pixels, int width, int height, int stride, double sigma);

} // namespace lumo
