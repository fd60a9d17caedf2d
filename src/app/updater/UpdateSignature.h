#pragma once

#include <string_view>

namespace lumo {

// Ed25519 signatures of update archives.
struct UpdateSignature {
    UpdateSignature() = delete;
    // True only when the base64 signature is a valid signature of the bytes under the base64
    // 32-byte public key; anything malformed is false.
    static bool verify(std::string_view publicKeyBase64, std::string_view bytes,
                       std::string_view signatureBase64);
};

} // namespace lumo
