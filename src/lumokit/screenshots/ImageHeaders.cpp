#include "screenshots/ImageHeaders.h"

#include "base/ProgramModule.h"

#include <stdexcept>

namespace lumo {

namespace {

LumoReadImageHeader openImagesModule() {
    std::string error;
    const auto read = reinterpret_cast<LumoReadImageHeader>(
        programModuleEntry(ImageHeaders::moduleFile, "lumo_read_image_header", error));
    if (read == nullptr) throw std::runtime_error("The image reader could not be loaded: " + error);
    return read;
}

} // namespace

std::optional<ImageInfo> ImageHeaders::read(const std::string& path) {
    // A failed open throws before the static is set, so a later call tries again.
    static const LumoReadImageHeader readHeader = openImagesModule();
    LumoImageHeader header{};
    if (readHeader(path.c_str(), maximumSide, &header) == 0) return std::nullopt;
    return ImageInfo{header.width, header.height, header.hasAlpha != 0};
}

} // namespace lumo
