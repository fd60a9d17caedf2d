#include "asc/ES256Key.h"

#include "base/LumoError.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

namespace lumo {

namespace {

constexpr int coordinateBytes = 32;

// An encrypted key would otherwise make OpenSSL prompt on the terminal.
int refusePassword(char*, int, int, void*) {
    return -1;
}

bool isP256(EVP_PKEY* key) {
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC) return false;
    char group[64] = {};
    std::size_t length = 0;
    if (EVP_PKEY_get_group_name(key, group, sizeof group, &length) != 1) return false;
    return OBJ_sn2nid(group) == NID_X9_62_prime256v1 || EC_curve_nist2nid(group) == NID_X9_62_prime256v1;
}

[[noreturn]] void signingFailed() {
    ERR_clear_error();
    throw LumoError::badData("Signing with the App Store Connect key failed.");
}

} // namespace

void ES256Key::Free::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

std::optional<ES256Key> ES256Key::fromPEM(std::string_view pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                  &BIO_free);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &refusePassword, nullptr) : nullptr;
    ERR_clear_error();
    if (!key) return std::nullopt;
    if (!isP256(key)) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return ES256Key(key);
}

std::string ES256Key::sign(std::string_view input) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t derLength = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &derLength, data, input.size()) != 1) {
        signingFailed();
    }
    std::string der(derLength, '\0');
    auto* derBytes = reinterpret_cast<unsigned char*>(der.data());
    if (EVP_DigestSign(context.get(), derBytes, &derLength, data, input.size()) != 1) signingFailed();

    const unsigned char* cursor = derBytes;
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> signature(
        d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(derLength)), &ECDSA_SIG_free);
    if (!signature) signingFailed();
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(signature.get(), &r, &s);
    std::string raw(2 * coordinateBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    if (BN_bn2binpad(r, out, coordinateBytes) != coordinateBytes ||
        BN_bn2binpad(s, out + coordinateBytes, coordinateBytes) != coordinateBytes) {
        signingFailed();
    }
    return raw;
}

} // namespace lumo
