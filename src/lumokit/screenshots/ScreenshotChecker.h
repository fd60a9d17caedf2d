#pragma once

#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotReport.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Checks a screenshot folder against the canvases and limits of the App Store, from directory
// listings and image headers only: nothing is decoded and nothing in the folder changes.
struct ScreenshotChecker {
    ScreenshotChecker() = delete;

    // {"png", "jpg", "jpeg"}, compared with the lower-cased extension of a name.
    static const std::set<std::string>& imageExtensions();
    static bool isImageName(std::string_view name);

    // The sets of the expected locales (and of any other catalog-code folder) for the canvases, in
    // locale order; never fails.
    static ScreenshotReport check(const std::string& folder, const std::vector<std::string>& locales,
                                  const std::vector<std::string>& devices);
    // Width, height and alpha of an image file from its header; none when it can't be read.
    static std::optional<ImageInfo> imageInfo(const std::string& file);
};

} // namespace lumo
