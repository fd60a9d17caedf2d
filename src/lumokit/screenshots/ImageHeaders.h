#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The C interface of the images module (libpng and libjpeg), which the first header read opens:
// most server sessions never look at an image, so the server does not load those libraries at start.
extern "C" {
struct LumoImageHeader {
    long long width;
    long long height;
    int hasAlpha;
};
// 1 and the header when the file is a PNG or JPEG whose header reads and whose sides are at most
// maximumSide pixels; 0 otherwise. No pixel is decoded and nothing is written anywhere.
typedef int (*LumoReadImageHeader)(const char* path, long long maximumSide, struct LumoImageHeader* header);
}

namespace lumo {

// What the header of an image file says, read without decoding a pixel.
struct ImageInfo {
    int64_t width = 0;
    int64_t height = 0;
    bool hasAlpha = false; // an alpha channel in the colour type, or a transparency chunk
    bool operator==(const ImageInfo&) const = default;
};

struct ImageHeaders {
    ImageHeaders() = delete;

    static constexpr const char* moduleFile = "libvantor-lumo-images.so";
    // Headers claiming more pixels a side than any screenshot has are refused before anything else
    // is read: a crafted header must not make anyone allocate for it.
    static constexpr int64_t maximumSide = 20000;

    // The header of a PNG or JPEG file (told by its content, not its name); none when the file can't
    // be read, is neither, or is refused. std::runtime_error when the images module can't be loaded.
    static std::optional<ImageInfo> read(const std::string& path);
};

} // namespace lumo
