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
    return hexString(sha256(bytes));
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

SHA256Stream::SHA256Stream() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 could not be computed.");
}

SHA256Stream::~SHA256Stream() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
}

void SHA256Stream::add(std::string_view bytes) {
    if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("SHA-256 could not be computed.");
}

std::string SHA256Stream::hexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest, &length) != 1)
        throw std::runtime_error("SHA-256 could not be computed.");
    return hexString(std::string_view(reinterpret_cast<const char*>(digest), length));
}

} // namespace lumo
