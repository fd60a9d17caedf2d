#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The digests the sync compares with the web service's: lowercase hex SHA-256.
class SyncHash {
public:
    // Separates the fields of a manifest line (U+001F, unit separator).
    static constexpr std::string_view fieldSeparator = "\x1f";

    struct ManifestEntry {
        std::string key;
        std::string contentHash;
        bool deleted = false;
    };

    // SHA-256 of the text's UTF-8 bytes as 64 lowercase hex digits.
    static std::string hex(std::string_view text);

    // One line per entry (key, separator, hash, separator, "1" or "0"), lines in key order
    // (CanonicalJSONWriter::keyPrecedes), joined by line feeds; the digest of that text.
    static std::string manifestDigest(const std::vector<ManifestEntry>& entries);
};

} // namespace lumo
