// The header of a capture or screenshot file, read by the images module without decoding pixels.
#include "FuzzText.h"
#include "screenshots/ImageHeaders.h"

#include <fstream>
#include <string>

extern "C" int lumo_read_image_header(const char* path, long long maximumSide, LumoImageHeader* header);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = lumo::fuzz::scratchFolder() + "/image";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    LumoImageHeader header{};
    if (lumo_read_image_header(path.c_str(), lumo::ImageHeaders::maximumSide, &header) == 1)
        lumo::fuzz::require(header.width > 0 && header.height > 0 &&
                                header.width <= lumo::ImageHeaders::maximumSide &&
                                header.height <= lumo::ImageHeaders::maximumSide,
                            "a header read holds sides within the limit");
    return 0;
}
