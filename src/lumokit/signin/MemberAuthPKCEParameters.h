#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace lumo {

// Fills the buffer with cryptographically secure random bytes; returns 0, or the source's failure
// status.
using MemberAuthRandomSource = std::function<std::int32_t(std::span<unsigned char>)>;

// The state and the Proof Key for Code Exchange (RFC 7636, method S256) of one sign-in.
struct MemberAuthPKCEParameters {
    std::string state;
    std::string codeVerifier;
    std::string codeChallenge;

    // The challenge is computed from the verifier.
    MemberAuthPKCEParameters(std::string state, std::string codeVerifier);

    // The state first, then the verifier, each of 32 fresh random bytes. Throws MemberAuthError.
    static MemberAuthPKCEParameters generate(const MemberAuthRandomSource& random = systemRandom);

    // Base64url of `count` random bytes. Throws MemberAuthError::invalidConfiguration for a count
    // below 1, randomSourceFailure with the source's status when it fails.
    static std::string randomURLSafeString(int count, const MemberAuthRandomSource& random = systemRandom);
    // Base64url of the SHA-256 of the verifier.
    static std::string challenge(std::string_view verifier);
    // Base64url without padding.
    static std::string base64URL(std::string_view bytes);

    // The operating system's generator (OpenSSL's DRBG seeded by it).
    static std::int32_t systemRandom(std::span<unsigned char> buffer);

    bool operator==(const MemberAuthPKCEParameters&) const = default;
};

} // namespace lumo
