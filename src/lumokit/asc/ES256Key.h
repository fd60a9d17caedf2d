#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace lumo {

// A P-256 private key that signs ES256 (ECDSA over SHA-256).
class ES256Key {
public:
    // Reads an unencrypted PEM private key: PKCS #8 ("PRIVATE KEY", as .p8 files hold it) or SEC1
    // ("EC PRIVATE KEY"). None for anything else: other curves or key types, encrypted keys (no
    // password is ever asked for), text without PEM armour. Nothing of the text is kept or reported.
    static std::optional<ES256Key> fromPEM(std::string_view pem);
    // A new random key whose public point is compact-representable: its y is the smaller of the
    // two roots for its x, so the point is fully given by x alone.
    static ES256Key generate();

    // The key as unencrypted PKCS #8 PEM ("PRIVATE KEY"), the one form that leaves this program.
    std::string privateKeyPEM() const;
    // The public half as SubjectPublicKeyInfo PEM ("PUBLIC KEY").
    std::string publicKeyPEM() const;

    // The raw 64-byte signature of `input`: r then s, each 32 bytes big-endian (never DER).
    // Throws LumoError::badData when the signing itself fails.
    std::string sign(std::string_view input) const;

private:
    struct Free {
        void operator()(EVP_PKEY* key) const;
    };
    explicit ES256Key(EVP_PKEY* key) : key_(key) {}

    std::unique_ptr<EVP_PKEY, Free> key_;
};

} // namespace lumo
