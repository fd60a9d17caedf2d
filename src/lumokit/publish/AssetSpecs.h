#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Which screenshot groups of App Store Connect's asset library take which exact pixel sizes, in
// Apple's order of preference, and how many screenshots each group holds.
struct AssetSpecs {
    // Size key ("1290x2796") to the group ids that accept exactly that size, preferred first.
    std::map<std::string, std::vector<std::string>> screenshotGroups;
    // Group id to the most screenshots the group holds.
    std::map<std::string, int64_t> maxCount;

    // Reads the asset reference data answer. Bytes that are not JSON, a document that is not an
    // object, or one without attributes throw LumoError::badData. Everything below the attributes is
    // read leniently: what does not fit is skipped.
    static AssetSpecs parse(std::string_view body);

    // The groups that take an image of exactly this size; empty when none does.
    std::vector<std::string> groups(int64_t width, int64_t height) const;

    static std::string sizeKey(int64_t width, int64_t height);
};

// The group a device folder's images go to, chosen from the candidates (in their order) by the
// kind of device the folder name starts with; none when no candidate is of that kind.
std::optional<std::string> deviceGroup(const std::vector<std::string>& candidates, std::string_view folder);

// 16 lowercase hex digits: the first 8 bytes of the SHA-256 of the file's bytes.
std::string contentHash(std::string_view bytes);

// The reference name a new library image is stored under. The library index reads back only the
// "Lumo " prefix and the last word, the content hash. `retryToken` marks the second attempt after
// a name conflict.
std::string libraryImageName(const std::string& label, const std::string& hash,
                             const std::optional<std::string>& retryToken = std::nullopt);

} // namespace lumo
