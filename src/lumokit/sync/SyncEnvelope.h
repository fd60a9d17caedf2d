#pragma once

#include "account/SyncJSON.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// One synced record as it travels to and from the web service. The hash covers the content only,
// so the same content has the same hash whatever its time.
struct SyncEnvelope {
    std::string kind;
    std::string key;
    std::string app; // empty for records of no app
    std::string updatedAt; // SyncTime text
    std::string hash;
    bool deleted = false;
    SyncJSON content;

    // updatedAt from the time, hash from the content.
    static SyncEnvelope make(std::string kind, std::string key, std::string app, double time, bool deleted,
                             SyncJSON content);
    // A record that was synced before and is gone: empty content, the hash of "{}".
    static SyncEnvelope tombstone(std::string kind, std::string key, std::string app, double time);
    // The hash every tombstone carries.
    static const std::string& tombstoneHash();

    // The seven members "kind", "key", "app", "updatedAt", "hash", "deleted", "content".
    SyncJSON json() const;
    // None when the value is not an object with members, or lacks a text "kind" or "key".
    static std::optional<SyncEnvelope> fromJSON(const SyncJSON& value);

    // How sync_state and the service's answers name a record: kind, U+001F, key.
    static std::string stateKey(std::string_view kind, std::string_view key);
    std::string stateKey() const { return stateKey(kind, key); }
    // How reports name a record: kind, "|", key.
    static std::string label(std::string_view kind, std::string_view key);
    std::string label() const { return label(kind, key); }

    bool operator==(const SyncEnvelope&) const = default;
    size_t hashValue() const;
};

} // namespace lumo

template <> struct std::hash<lumo::SyncEnvelope> {
    size_t operator()(const lumo::SyncEnvelope& envelope) const { return envelope.hashValue(); }
};
