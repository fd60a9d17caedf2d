/*
 * Builds sync records, turns them into the JSON exchanged with the service and reads them back,
 * and makes the texts that name them. make and tombstone set the hash themselves, while fromJSON
 * takes the received one where there is one. stateKey and label join the same two parts with
 * different separators.
 */
#include "sync/SyncEnvelope.h"

#include "account/SyncHash.h"
#include "account/SyncTime.h"

#include <functional>

namespace lumo {

namespace {

std::string envelopeText(const SyncJSON& object, std::string_view member) {
    const SyncJSON* value = object.lookup(member);
    return value ? value->stringValue().value_or("") : std::string();
}

} // namespace

SyncEnvelope SyncEnvelope::make(std::string kind, std::string key, std::string app, double time, bool deleted,
                                SyncJSON content) {
    // Taken before the return statement moves the content away; afterwards there would be nothing
    // dependable left to hash.
    std::string hash = content.contentHash();
    return {std::move(kind), std::move(key), std::move(app), SyncTime::string(time), std::move(hash), deleted,
            std::move(content)};
}

const std::string& SyncEnvelope::tombstoneHash() {
    static const std::string hash = SyncHash::hex("{}");
    return hash;
}

SyncEnvelope SyncEnvelope::tombstone(std::string kind, std::string key, std::string app, double time) {
    return {std::move(kind), std::move(key), std::move(app), SyncTime::string(time), tombstoneHash(), true,
            SyncJSON::object({})};
}

SyncJSON SyncEnvelope::json() const {
    return SyncJSON::object({{"kind", SyncJSON::string(kind)},
                             {"key", SyncJSON::string(key)},
                             {"app", SyncJSON::string(app)},
                             {"updatedAt", SyncJSON::string(updatedAt)},
                             {"hash", SyncJSON::string(hash)},
                             {"deleted", SyncJSON::boolean(deleted)},
                             {"content", content}});
}

std::optional<SyncEnvelope> SyncEnvelope::fromJSON(const SyncJSON& value) {
    const auto* object = value.objectValue();
    if (!object || object->empty()) return std::nullopt;
    const SyncJSON* kind = value.lookup("kind");
    const SyncJSON* key = value.lookup("key");
    // Both must be text, though an empty text passes. The other members are optional and get
    // defaults below.
    if (!kind || !kind->stringValue() || !key || !key->stringValue()) return std::nullopt;
    SyncEnvelope envelope;
    envelope.kind = *kind->stringValue();
    envelope.key = *key->stringValue();
    envelope.app = envelopeText(value, "app");
    envelope.updatedAt = envelopeText(value, "updatedAt");
    const SyncJSON* deleted = value.lookup("deleted");
    // A missing or non-boolean flag reads as not deleted.
    envelope.deleted = deleted && deleted->boolValue().value_or(false);
    const SyncJSON* content = value.lookup("content");
    envelope.content = content ? *content : SyncJSON::object({});
    const SyncJSON* hash = value.lookup("hash");
    // A text hash is kept as received. Without one it is computed from the content, which
    // therefore has to be set first.
    envelope.hash = hash && hash->stringValue() ? *hash->stringValue() : envelope.content.contentHash();
    return envelope;
}

std::string SyncEnvelope::stateKey(std::string_view kind, std::string_view key) {
    std::string text;
    text.reserve(kind.size() + key.size() + 1);
    // Kind "app" and key "a1" give "app", U+001F, "a1", which localState splits again at the first
    // separator.
    text.append(kind).append(SyncHash::fieldSeparator).append(key);
    return text;
}

std::string SyncEnvelope::label(std::string_view kind, std::string_view key) {
    std::string text;
    text.reserve(kind.size() + key.size() + 1);
    text.append(kind).append("|").append(key);
    return text;
}

size_t SyncEnvelope::hashValue() const {
    size_t seed = std::hash<std::string>()(kind);
    // Covers the same members that equality compares, so equal envelopes hash alike. The running
    // seed feeds into each step, which makes the order of the parts count.
    for (const size_t part : {std::hash<std::string>()(key), std::hash<std::string>()(app),
                              std::hash<std::string>()(updatedAt), std::hash<std::string>()(hash),
                              std::hash<bool>()(deleted), content.hashValue()})
        seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

} // namespace lumo
