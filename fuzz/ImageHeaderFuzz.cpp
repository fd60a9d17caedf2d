// The header of a capture or screenshot file, read by the images module without decoding pixels,
// from a stream over the input in memory: written to a file first, a run would cost hundreds of times
// more.
#include "FuzzText.h"
#include "platform/images/ImageHeaderStream.h"
#include "screenshots/ImageHeaders.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* file = ::fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    LumoImageHeader header{};
    if (lumo::readImageHeader(file, lumo::ImageHeaders::maximumSide, &header) == 1)
        lumo::fuzz::require(header.width > 0 && header.height > 0 &&
                                header.width <= lumo::ImageHeaders::maximumSide &&
                                header.height <= lumo::ImageHeaders::maximumSide,
                            "a header read holds sides within the limit");
    std::fclose(file);
    return 0;
}
