#include "account/SyncHash.h"

#include "account/CanonicalJSONWriter.h"
#include "base/Hashing.h"

#include <algorithm>

namespace lumo {

std::string SyncHash::hex(std::string_view text) { return sha256Hex(text); }

std::string SyncHash::manifestDigest(const std::vector<ManifestEntry>& entries) {
    // All lines in one buffer, sorted as views into it: no allocation per line or per comparison.
    std::vector<std::pair<size_t, size_t>> spans;
    spans.reserve(entries.size());
    std::string arena;
    size_t length = 0;
    for (const auto& entry : entries) length += entry.key.size() + entry.contentHash.size() + 4;
    arena.reserve(length);
    for (const auto& entry : entries) {
        const size_t start = arena.size();
        arena += entry.key;
        arena += fieldSeparator;
        arena += entry.contentHash;
        arena += fieldSeparator;
        arena += entry.deleted ? '1' : '0';
        spans.emplace_back(start, arena.size() - start);
    }
    std::vector<std::string_view> lines;
    lines.reserve(spans.size());
    for (const auto& [start, size] : spans) lines.emplace_back(arena.data() + start, size);
    std::sort(lines.begin(), lines.end(), CanonicalJSONWriter::keyPrecedes);

    std::string joined;
    joined.reserve(length);
    for (const auto line : lines) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    return sha256Hex(joined);
}

} // namespace lumo
