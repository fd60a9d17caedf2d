/*
 * Holds the fixed table of screenshot canvases and answers questions about it. all() builds the
 * table on its first call, and find() and coreIDs() read from that one table, so the pointers and
 * references they give stay good while the program runs. toJSON() and fromJSON() carry a single
 * device in and out; a decoded device is a separate value that isn't compared with the table.
 */
#include "screenshots/ScreenshotDevice.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// The values fill the members by position: id, label, display, orientation, sizes, requirement,
// core. A new member in the middle of the struct would shift every row. The order of the rows is
// the order that all() and coreIDs() give, and the first size in each row is what mainSize()
// returns.
std::vector<ScreenshotDevice> makeDeviceCatalog() {
    return {
        {"iphone",
         "iPhone",
         "iphone-6.3",
         "portrait",
         {{1206, 2622}, {1179, 2556}},
         "Required for iPhone apps (Dynamic Island, medium display)",
         true},
        {"iphone-landscape",
         "iPhone landscape",
         "iphone-6.3",
         "landscape",
         {{2622, 1206}, {2556, 1179}},
         "Same iPhone set as portrait; 10 images in total. For apps that work in landscape",
         true},
        {"watch",
         "Apple Watch",
         "watch-ultra",
         "portrait",
         {{422, 514}, {410, 502}},
         "For apps with a watch app; the plain watch screen, no frame",
         true},
        {"iphone-duo-closed",
         "iPhone Duo front screen",
         "iphone-duo",
         "portrait",
         {{1398, 2034}},
         "Optional; adds the Made for iPhone Duo badge. Every Duo canvas shares one set of 10",
         true},
        {"iphone-duo-open-portrait",
         "iPhone Duo open, upright",
         "iphone-duo",
         "portrait",
         {{2007, 2853}},
         "Optional; shares the Duo set of 10",
         true},
        {"iphone-duo-open",
         "iPhone Duo open, landscape",
         "iphone-duo",
         "landscape",
         {{2853, 2007}},
         "Optional; shares the Duo set of 10. Apple requires Duo screenshots from April 2027 for the iOS 27.1 SDK",
         true},
        {"ipad",
         "iPad",
         "ipad-13",
         "portrait",
         {{2064, 2752}, {2048, 2732}},
         "Required if the app runs on iPad (13-inch)",
         true},
        {"ipad-landscape",
         "iPad landscape",
         "ipad-13",
         "landscape",
         {{2752, 2064}, {2732, 2048}},
         "Same iPad set as portrait; 10 images in total",
         true},
        {"iphone-large",
         "iPhone large",
         "iphone-6.9",
         "portrait",
         {{1320, 2868}, {1290, 2796}, {1260, 2736}},
         "Optional (Pro Max, Air)",
         false},
        {"mac",
         "Mac",
         "mac",
         "landscape",
         {{2880, 1800}, {2560, 1600}, {1440, 900}, {1280, 800}},
         "Required for Mac apps",
         false},
    };
}

} // namespace

// Both numbers must match one pair. "iphone" takes 1206×2622 and refuses 2622×1206, which belongs
// to "iphone-landscape"; 1206×2556 fails as well, since its halves come from two different pairs.
bool ScreenshotDevice::accepts(int64_t width, int64_t height) const {
    return std::find(sizes.begin(), sizes.end(), Size{width, height}) != sizes.end();
}

nlohmann::json ScreenshotDevice::toJSON() const {
    // Starts as an array so that a device without sizes is written as [] and not as null, which
    // fromJSON() could not read as a list.
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto& [width, height] : sizes)
        pairs.push_back({width, height});
    return {{"id", id},       {"label", label}, {"display", display},        {"orientation", orientation},
            {"sizes", pairs}, {"core", core},   {"requirement", requirement}};
}

// Reads the members one by one and stops at the first that doesn't fit. Orientation and id are
// taken as text without a look at the catalog, so a device that find() doesn't know can be
// decoded.
ScreenshotDevice ScreenshotDevice::fromJSON(const nlohmann::json& json) {
    using namespace recordjson;
    static constexpr const char* record = "ScreenshotDevice";
    requireObject(json, record);
    ScreenshotDevice device;
    device.id = requiredText(json, record, "id");
    device.label = requiredText(json, record, "label");
    device.display = requiredText(json, record, "display");
    device.orientation = requiredText(json, record, "orientation");
    for (const auto& pair : requiredArray(json, record, "sizes")) {
        // Must come before pair[0] and pair[1]: indexing a const JSON array past its end is
        // undefined.
        if (!pair.is_array() || pair.size() != 2)
            throw LumoError::badData("ScreenshotDevice: \"sizes\" must hold [width, height] pairs.");
        device.sizes.emplace_back(wholeNumber(pair[0], record, "sizes"),
                                  wholeNumber(pair[1], record, "sizes"));
    }
    device.requirement = requiredText(json, record, "requirement");
    device.core = requiredBool(json, record, "core");
    return device;
}

const std::vector<ScreenshotDevice>& ScreenshotDevice::all() {
    // Initialized once, even when several threads make the first call together. The vector is
    // const, so its elements never move and pointers from find() remain valid.
    static const std::vector<ScreenshotDevice> catalog = makeDeviceCatalog();
    return catalog;
}

const ScreenshotDevice* ScreenshotDevice::find(std::string_view id) {
    for (const auto& device : all())
        if (device.id == id) return &device;
    // An unknown id gives null, so callers have to test the result. The device belongs to the
    // catalog and must not be deleted.
    return nullptr;
}

const std::vector<std::string>& ScreenshotDevice::coreIDs() {
    // Worked out once from the catalog. Eight of its ten rows are core; "iphone-large" and "mac"
    // stay out.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> core;
        for (const auto& device : all())
            if (device.core) core.push_back(device.id);
        return core;
    }();
    return ids;
}

std::string pixelSizeText(int64_t width, int64_t height) {
    return std::to_string(width) + "\u00D7" + std::to_string(height);
}

} // namespace lumo
