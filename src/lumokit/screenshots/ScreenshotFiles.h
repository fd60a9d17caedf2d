#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

// The small file operations the screenshot workflow, style approval, capture filing and import share.
// None of them throws: a file system failure gives the neutral answer.
struct ScreenshotFiles {
    ScreenshotFiles() = delete;

    // A file's stamp: its modification time rounded to whole seconds (halves away from zero) and
    // its size in bytes.
    struct Stamp {
        double modified = 0;
        int64_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    // None when the file's attributes can't be read.
    static std::optional<Stamp> fileStamp(const std::string& path);
    // The modification time with its fraction; 0 when it can't be read.
    static double modificationTime(const std::string& path);
    // The same, none when it can't be read.
    static std::optional<double> readModificationTime(const std::string& path);
    // The names in the folder not beginning with ".", in plain ascending order; empty when it can't
    // be listed.
    static std::vector<std::string> visibleNames(const std::string& folder);
    // The image files directly in the folder (by extension), as full paths in name order.
    static std::vector<std::string> imageFiles(const std::string& folder);
    // imageFiles of "<folder>/<locale>/<device>" for each device in order. Locales and devices that
    // are not one safe folder name give nothing.
    static std::vector<std::string> localeImages(const std::vector<std::string>& devices,
                                                 const std::string& folder, const std::string& locale);
    // The path relative to the folder when it lies inside it (both standardized); else the
    // standardized path.
    static std::string relativePath(const std::string& path, const std::string& folder);
    // Width and height from the image's header; none when it can't be read.
    static std::optional<std::pair<int64_t, int64_t>> imagePixelSize(const std::string& path);
};

} // namespace lumo
