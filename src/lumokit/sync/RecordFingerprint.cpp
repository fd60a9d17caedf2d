/*
 * Hashes a record's kind and key into a twelve-byte fingerprint, and throws when no digest can be
 * had rather than returning an empty one.
 */
#include "sync/RecordFingerprint.h"

#include "base/CryptoLayer.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace lumo {

RecordFingerprint RecordFingerprint::of(std::string_view kind, std::string_view key) {
    // The state key's bytes, in a buffer each thread reuses.
    thread_local std::string stateKey;
    stateKey.assign(kind);
    // The separator keeps pairs apart that would otherwise join alike: "ab" with "c" and "a" with
    // "bc".
    stateKey += '\x1f';
    stateKey += key;
    unsigned char digest[CryptoLayer::sha256Bytes];
    if (!CryptoLayer::shared().sha256(stateKey, digest))
        throw std::runtime_error("SHA-256 could not be computed.");
    RecordFingerprint fingerprint;
    std::memcpy(&fingerprint.high, digest, sizeof fingerprint.high);
    std::memcpy(&fingerprint.low, digest + sizeof fingerprint.high, sizeof fingerprint.low);
    return fingerprint;
}

} // namespace lumo
