#include "base/Hashing.h"

#include "base/CryptoLayer.h"

#include <cstdint>
#include <stdexcept>

namespace lumo {

std::string sha256(std::string_view bytes) {
    unsigned char digest[CryptoLayer::sha256Bytes];
    if (!CryptoLayer::shared().sha256(bytes, digest))
        throw std::runtime_error("SHA-256 could not be computed.");
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string sha256Hex(std::string_view bytes) {
    std::string hex;
    assignSHA256Hex(hex, bytes);
    return hex;
}

void assignSHA256Hex(std::string& out, std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    unsigned char digest[CryptoLayer::sha256Bytes];
    if (!CryptoLayer::shared().sha256(bytes, digest))
        throw std::runtime_error("SHA-256 could not be computed.");
    out.resize(2 * sizeof digest);
    for (size_t index = 0; index < sizeof digest; ++index) {
        out[2 * index] = digits[digest[index] >> 4];
        out[2 * index + 1] = digits[digest[index] & 0x0F];
    }
}

std::string hexString(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    return hex;
}

SHA256Stream::SHA256Stream() : context_(CryptoLayer::shared().startSHA256()) {
    if (context_ == nullptr) throw std::runtime_error("SHA-256 could not be computed.");
}

SHA256Stream::~SHA256Stream() {
    CryptoLayer::shared().freeSHA256(context_);
}

void SHA256Stream::add(std::string_view bytes) {
    if (!CryptoLayer::shared().addSHA256(context_, bytes)) throw std::runtime_error("SHA-256 could not be computed.");
}

std::string SHA256Stream::hexDigest() {
    unsigned char digest[CryptoLayer::sha256Bytes];
    if (!CryptoLayer::shared().finishSHA256(context_, digest))
        throw std::runtime_error("SHA-256 could not be computed.");
    return hexString(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string shortHashName(std::string_view text) {
    std::uint64_t hash = 5381;
    for (unsigned char byte : text)
        hash = (hash << 5) + hash + byte;
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[hash & 0x0F]);
        hash >>= 4;
    } while (hash != 0);
    return hex;
}

} // namespace lumo
