#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// A placement a version localization shows in a screenshot group: its id and, when App Store
// Connect names exactly one, the library image it shows.
struct ScreenshotPlacement {
    std::string id;
    std::optional<std::string> image;
    bool operator==(const ScreenshotPlacement&) const = default;
};

// What the plan found in an image file: its size and content hash. The upload sends a file only
// while it still has both, so an image changed after the plan is never sent under the old one's
// review and name.
struct ScreenshotFileCheck {
    int64_t size = 0;
    std::string contentHash;
    bool operator==(const ScreenshotFileCheck&) const = default;
};

// The images of one locale in one screenshot group.
struct ScreenshotSetUpload {
    using Placed = ScreenshotPlacement;

    std::string locale;
    std::string group;
    // Empty while the language is not on the version yet.
    std::string versionLocalizationID;
    // Absolute paths in upload order, and what each file held when planned.
    std::vector<std::string> files;
    std::vector<ScreenshotFileCheck> checks;
    // What the group shows now, in display order.
    std::vector<Placed> replacing;
    int64_t maxCount = 10;
    // The group already shows exactly these files; nothing is sent.
    bool unchanged = false;

    // "<locale>|<group>"
    std::string id() const { return locale + "|" + group; }
};

struct ScreenshotUploadPlan {
    std::vector<ScreenshotSetUpload> sets;
    std::vector<std::string> blockers;
    std::vector<std::string> warnings;

    // Files of the sets that send anything.
    int64_t imageCount() const {
        int64_t count = 0;
        for (const ScreenshotSetUpload& set : sets)
            if (!set.unchanged) count += static_cast<int64_t>(set.files.size());
        return count;
    }
};

// A library image this program made, standing for one content hash.
struct LibraryImageEntry {
    std::string id;
    std::optional<int64_t> fileSize;
    // Every usable library image with this content, `id` included.
    std::set<std::string> ids;
    bool operator==(const LibraryImageEntry&) const = default;
};

// Content hash to the library image that stands for it.
using LibraryImageIndex = std::map<std::string, LibraryImageEntry>;

} // namespace lumo
