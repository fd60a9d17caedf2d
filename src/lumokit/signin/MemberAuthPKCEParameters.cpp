/*
 * Makes the random state and verifier of one sign-in and derives the challenge from the verifier.
 * The random source is passed in, so a caller can replace the system's generator.
 */
#include "signin/MemberAuthPKCEParameters.h"

#include "base/Base64.h"
#include "base/CryptoLayer.h"
#include "base/Hashing.h"
#include "signin/MemberAuthError.h"

#include <vector>

namespace lumo {

// The challenge reads the member through this->, since the parameter has been moved from. That
// relies on codeVerifier being declared before codeChallenge.
MemberAuthPKCEParameters::MemberAuthPKCEParameters(std::string state, std::string codeVerifier)
    : state(std::move(state)), codeVerifier(std::move(codeVerifier)),
      codeChallenge(challenge(this->codeVerifier)) {}

MemberAuthPKCEParameters MemberAuthPKCEParameters::generate(const MemberAuthRandomSource& random) {
    // Separate statements fix the order of the two draws, which function arguments would not.
    std::string state = randomURLSafeString(32, random);
    std::string verifier = randomURLSafeString(32, random);
    return MemberAuthPKCEParameters(std::move(state), std::move(verifier));
}

std::string MemberAuthPKCEParameters::randomURLSafeString(int count, const MemberAuthRandomSource& random) {
    if (count < 1) throw MemberAuthError::invalidConfiguration("PKCE random material must not be empty.");
    std::vector<unsigned char> bytes(static_cast<size_t>(count), 0);
    if (const std::int32_t status = random(bytes); status != 0)
        throw MemberAuthError::randomSourceFailure(status);
    // 32 bytes are 256 bits, which makes 43 characters at 6 bits each.
    return base64URL(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string MemberAuthPKCEParameters::challenge(std::string_view verifier) {
    return base64URL(sha256(verifier));
}

std::string MemberAuthPKCEParameters::base64URL(std::string_view bytes) {
    return base64URLEncode(bytes);
}

std::int32_t MemberAuthPKCEParameters::systemRandom(std::span<unsigned char> buffer) {
    // The generator reports only success or failure, so -1 is the status randomSourceFailure then
    // carries.
    return CryptoLayer::shared().randomBytes(buffer) ? 0 : -1;
}

} // namespace lumo
