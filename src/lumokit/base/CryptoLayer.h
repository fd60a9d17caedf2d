#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace lumo {

// The OpenSSL operations the program uses (hashing, random bytes, P-256 keys). They live in a
// module of their own that the first call opens: libcrypto brings more load-time relocations than
// every other library of the server together, and most server sessions never hash or sign.
class CryptoLayer {
public:
    // The module's file, next to the executable.
    static constexpr const char* moduleFile = "libvantor-lumo-crypto.so";
    static constexpr std::size_t sha256Bytes = 32;

    // The module's operations, opened once; std::runtime_error when the module cannot be opened.
    static CryptoLayer& shared();

    virtual ~CryptoLayer() = default;

    // False when the digest cannot be computed.
    virtual bool sha256(std::string_view bytes, unsigned char (&digest)[sha256Bytes]) = 0;
    // A SHA-256 computation fed piece by piece: null, or false from a step, when it fails.
    virtual EVP_MD_CTX* startSHA256() = 0;
    virtual bool addSHA256(EVP_MD_CTX* context, std::string_view bytes) = 0;
    virtual bool finishSHA256(EVP_MD_CTX* context, unsigned char (&digest)[sha256Bytes]) = 0;
    virtual void freeSHA256(EVP_MD_CTX* context) = 0;
    // Cryptographically secure bytes; false when the generator fails.
    virtual bool randomBytes(std::span<unsigned char> buffer) = 0;

    // A P-256 private key from unencrypted PEM (PKCS #8 or SEC1); null for anything else, without
    // ever asking for a password.
    virtual EVP_PKEY* readP256Key(std::string_view pem) = 0;
    // A new random P-256 key whose public y is the smaller of the two roots for its x; null on failure.
    virtual EVP_PKEY* generateCompactP256Key() = 0;
    virtual void freeKey(EVP_PKEY* key) = 0;
    // Unencrypted PKCS #8 PEM; none on failure.
    virtual std::optional<std::string> privateKeyPEM(EVP_PKEY* key) = 0;
    // SubjectPublicKeyInfo PEM; none on failure.
    virtual std::optional<std::string> publicKeyPEM(EVP_PKEY* key) = 0;
    // The raw 64-byte ES256 signature (r then s, big-endian); none on failure.
    virtual std::optional<std::string> signES256(EVP_PKEY* key, std::string_view input) = 0;
};

} // namespace lumo
