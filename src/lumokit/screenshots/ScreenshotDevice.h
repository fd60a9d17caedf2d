#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

// One kind of App Store screenshot: a device class in one orientation with the exact pixel sizes
// the App Store takes for it. The catalog is fixed data built into the program.
struct ScreenshotDevice {
    using Size = std::pair<int64_t, int64_t>; // width, height

    std::string id;          // the canvas folder's name and the value kept in settings and words
    std::string label;       // shown to people
    std::string display;     // canvases of one display share one set of at most 10 images per locale
    std::string orientation; // "portrait" or "landscape"
    std::vector<Size> sizes; // largest first; the first is the main size
    std::string requirement; // when the App Store requires or takes it, in words
    bool core = false;       // in the default device list

    bool operator==(const ScreenshotDevice&) const = default;

    // Whether width × height is exactly one of the sizes (never swapped).
    bool accepts(int64_t width, int64_t height) const;
    const Size& mainSize() const { return sizes.front(); }

    // {"id", "label", "display", "orientation", "sizes": [[w, h], ...], "requirement", "core"}; all
    // seven keys are required when decoding (LumoError::badData otherwise).
    nlohmann::json toJSON() const;
    static ScreenshotDevice fromJSON(const nlohmann::json& json);

    // The catalog in its fixed order.
    static const std::vector<ScreenshotDevice>& all();
    // The canvas whose id is exactly the text (no trimming, case-sensitive).
    static const ScreenshotDevice* find(std::string_view id);
    // The ids of the core canvases, in catalog order.
    static const std::vector<std::string>& coreIDs();
};

// "1206×2622" (width, multiplication sign, height).
std::string pixelSizeText(int64_t width, int64_t height);

} // namespace lumo
