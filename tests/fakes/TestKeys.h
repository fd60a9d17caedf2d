#pragma once

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace lumo::testing {

// A freshly generated EC key in the PEM forms the App Store Connect tests need.
struct TestKey {
    std::string pkcs8PEM;     // "PRIVATE KEY", as .p8 files hold it
    std::string sec1PEM;      // "EC PRIVATE KEY"
    std::string encryptedPEM; // "ENCRYPTED PRIVATE KEY" under the password "secret"
    std::string publicPEM;    // "PUBLIC KEY"

    // `curve` is an OpenSSL group name: "P-256", "P-384".
    static TestKey generate(const char* curve = "P-256");
};

// Checks ES256 signatures with a public key read once from PEM.
class ES256Verifier {
public:
    explicit ES256Verifier(const std::string& publicPEM);
    ~ES256Verifier();
    ES256Verifier(const ES256Verifier&) = delete;
    ES256Verifier& operator=(const ES256Verifier&) = delete;

    // Whether `signature` (raw r || s, 64 bytes) is a valid signature of `input`.
    bool verify(const std::string& input, const std::string& signature) const;

private:
    EVP_PKEY* key_;
};

} // namespace lumo::testing
