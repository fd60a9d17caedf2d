#pragma once

#include "base/CryptoLayer.h"

namespace lumo {

// The crypto module's operations over OpenSSL's libcrypto, which the program reaches only through
// CryptoLayer::shared(). Every failure leaves OpenSSL's error queue empty.
class OpenSSLCrypto final : public CryptoLayer {
public:
    bool sha256(std::string_view bytes, unsigned char (&digest)[sha256Bytes]) override;
    EVP_MD_CTX* startSHA256() override;
    bool addSHA256(EVP_MD_CTX* context, std::string_view bytes) override;
    bool finishSHA256(EVP_MD_CTX* context, unsigned char (&digest)[sha256Bytes]) override;
    void freeSHA256(EVP_MD_CTX* context) override;
    bool randomBytes(std::span<unsigned char> buffer) override;
    EVP_PKEY* readP256Key(std::string_view pem) override;
    EVP_PKEY* generateCompactP256Key() override;
    void freeKey(EVP_PKEY* key) override;
    std::optional<std::string> privateKeyPEM(EVP_PKEY* key) override;
    std::optional<std::string> publicKeyPEM(EVP_PKEY* key) override;
    std::optional<std::string> signES256(EVP_PKEY* key, std::string_view input) override;
};

} // namespace lumo
