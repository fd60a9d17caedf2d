#include "base/Hashing.h"

#include "base/CryptoLayer.h"

#include <stdexcept>

namespace lumo {

std::string sha256(std::string_view bytes) {
    unsigned char digest[CryptoLayer::sha256Bytes];
    if (!CryptoLayer::shared().sha256(bytes, digest))
        throw std::runtime_error("SHA-256 could not be computed.");
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string sha256Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    const std::string digest = sha256(bytes);
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    return hex;
}

} // namespace lumo
