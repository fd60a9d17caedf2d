// Placing a processed set on its version localization: the group's old placements give way to the
// new images without the group ever holding more than its limit, then the order is sent.
#include "asc/AppStoreConnect.h"
#include "base/RecordJSON.h"
#include "publish/ScreenshotUploadPlan.h"

#include <algorithm>

namespace lumo {

namespace {

nlohmann::json placementRef(const std::string& type, const std::string& id) {
    return {{"data", {{"type", type}, {"id", id}}}};
}

std::string createPlacementBody(const ScreenshotSetUpload& set, const std::string& image) {
    return recordjson::compactText(
        {{"data",
          {{"type", "appAssetLibraryPlacements"},
           {"attributes", {{"placementType", "APP_SCREENSHOT"}, {"placementGroup", set.group}}},
           {"relationships",
            {{"image", placementRef("appAssetLibraryImages", image)},
             {"appStoreVersionLocalization",
              placementRef("appStoreVersionLocalizations", set.versionLocalizationID)}}}}}});
}

// The order of `placed` is the order requested, so the IDs must come in the order of the set's
// files.
std::string orderingBody(const ScreenshotSetUpload& set, const std::vector<std::string>& placed) {
    nlohmann::json ordered = nlohmann::json::array();
    for (const std::string& id : placed)
        ordered.push_back({{"type", "appAssetLibraryPlacements"}, {"id", id}});
    return recordjson::compactText(
        {{"data",
          {{"type", "appAssetLibraryPlacementOrderingRequests"},
           {"attributes", {{"placementGroup", set.group}}},
           {"relationships",
            {{"orderedPlacements", {{"data", std::move(ordered)}}},
             {"appStoreVersionLocalization",
              placementRef("appStoreVersionLocalizations", set.versionLocalizationID)}}}}}});
}

} // namespace

// Returns the placement IDs in the order of `images`. Old placements are removed only as far as
// needed to make room, and the rest go once the new ones stand. An error from a request leaves the
// group as far as it got.
std::vector<std::string> AppStoreConnect::placeScreenshots(const ScreenshotSetUpload& set,
                                                           const std::vector<std::string>& images,
                                                           const ProgressText& progress,
                                                           std::stop_token stop) {
    std::vector<std::string> shown;
    std::vector<std::string> current;
    for (const ScreenshotPlacement& placed : set.replacing) {
        current.push_back(placed.id);
        if (placed.image) shown.push_back(*placed.image);
    }
    // The same images in the same order need no request, so placing a finished set again changes
    // nothing.
    if (shown == images) return current;
    if (progress) progress(set.locale + ": placing " + std::to_string(images.size()) + " screenshots\u2026");

    const auto remove = [&](const ScreenshotPlacement& placement) {
        send("/v1/appAssetLibraryPlacements/" + segment(placement.id), "DELETE", std::nullopt, stop);
    };
    std::vector<ScreenshotPlacement> remaining = set.replacing;
    std::vector<std::string> placed;
    for (const std::string& image : images) {
        // An old placement of this image goes first: the image gets a fresh placement.
        for (const ScreenshotPlacement& old : std::vector<ScreenshotPlacement>(remaining)) {
            if (old.image != image) continue;
            remove(old);
            remaining.erase(std::find(remaining.begin(), remaining.end(), old));
        }
        // Makes room for one more, taking old placements from the end. With a limit of 10 and 10
        // old ones, 10 + 0 + 1 exceeds 10, so one goes; for the second image 9 + 1 + 1 exceeds it
        // again. With 3 old and 3 new the sum peaks at 6 and nothing is removed here. The loop
        // also ends when no old placement is left.
        while (!remaining.empty() &&
               set.maxCount < static_cast<int64_t>(remaining.size() + placed.size()) + 1) {
            remove(remaining.back());
            remaining.pop_back();
        }
        placed.push_back(
            responseID(send("/v1/appAssetLibraryPlacements", "POST", createPlacementBody(set, image), stop)));
    }
    // Old placements that never stood in the way go last, after each new image has its placement.
    for (const ScreenshotPlacement& old : remaining)
        remove(old);
    // A single placement has no order to settle, so the request is sent only from two on.
    if (placed.size() >= 2)
        send("/v1/appAssetLibraryPlacementOrderingRequests", "POST", orderingBody(set, placed), stop);
    return placed;
}

} // namespace lumo
