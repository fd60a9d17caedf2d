#include "account/SyncHash.h"

#include "account/CanonicalJSONWriter.h"
#include "base/Hashing.h"

#include <algorithm>

namespace lumo {

namespace {

std::string lineOf(const SyncHash::ManifestEntry& entry) {
    std::string line;
    line.reserve(entry.key.size() + entry.contentHash.size() + 3);
    line += entry.key;
    line += SyncHash::fieldSeparator;
    line += entry.contentHash;
    line += SyncHash::fieldSeparator;
    line += entry.deleted ? '1' : '0';
    return line;
}

bool isPrefix(std::string_view part, std::string_view whole) {
    return part.size() < whole.size() && whole.substr(0, part.size()) == part;
}

// Orders entries as their lines would sort, without building the lines: the first field that
// differs decides, unless one field is a prefix of the other, when the separator takes part.
bool linePrecedes(const SyncHash::ManifestEntry* a, const SyncHash::ManifestEntry* b) {
    if (a->key != b->key) {
        if (isPrefix(a->key, b->key) || isPrefix(b->key, a->key))
            return CanonicalJSONWriter::keyPrecedes(lineOf(*a), lineOf(*b));
        return CanonicalJSONWriter::keyPrecedes(a->key, b->key);
    }
    if (a->contentHash != b->contentHash) {
        if (isPrefix(a->contentHash, b->contentHash) || isPrefix(b->contentHash, a->contentHash))
            return CanonicalJSONWriter::keyPrecedes(lineOf(*a), lineOf(*b));
        return CanonicalJSONWriter::keyPrecedes(a->contentHash, b->contentHash);
    }
    return !a->deleted && b->deleted;
}

} // namespace

std::string SyncHash::hex(std::string_view text) {
    return sha256Hex(text);
}

std::string SyncHash::manifestDigest(const std::vector<ManifestEntry>& entries) {
    std::vector<const ManifestEntry*> order;
    order.reserve(entries.size());
    size_t length = 0;
    for (const auto& entry : entries) {
        order.push_back(&entry);
        length += entry.key.size() + entry.contentHash.size() + 4;
    }
    std::sort(order.begin(), order.end(), linePrecedes);

    std::string joined;
    joined.reserve(length);
    for (const auto* entry : order) {
        if (!joined.empty()) joined += '\n';
        joined += entry->key;
        joined += fieldSeparator;
        joined += entry->contentHash;
        joined += fieldSeparator;
        joined += entry->deleted ? '1' : '0';
    }
    return sha256Hex(joined);
}

} // namespace lumo
