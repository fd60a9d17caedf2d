#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The update feed: an RSS document whose items each offer one signed release.
struct Appcast {
    struct Item {
        std::string version;      // the build version compared with this program's
        std::string shortVersion; // the version shown to the owner; the build version when absent
        std::string url;          // the release archive
        std::optional<int64_t> length;
        std::string signature; // base64 Ed25519 signature of the archive's bytes

        bool operator==(const Item&) const = default;
    };

    // At most this many items are read from one feed.
    static constexpr size_t itemLimit = 200;

    // The items that carry an archive address, a version and a signature; the others are skipped.
    // Throws LumoError::badData when the text is not an RSS feed.
    static std::vector<Item> parse(std::string_view xml);
    // The newest item above the current version, or none.
    static std::optional<Item> newest(const std::vector<Item>& items, std::string_view currentVersion);
    // Dotted versions compared part by part as numbers ("1.10" after "1.9"); a missing part is 0.
    static int compareVersions(std::string_view a, std::string_view b);
};

} // namespace lumo
