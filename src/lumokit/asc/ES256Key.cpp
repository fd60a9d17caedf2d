#include "asc/ES256Key.h"

#include "base/LumoError.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/core_names.h>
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

using BIOPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using BignumPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

[[noreturn]] void keyWorkFailed() {
    ERR_clear_error();
    throw LumoError::badData("Making or writing a P-256 key failed.");
}

template <typename Write> std::string writtenPEM(Write write) {
    BIOPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || write(bio.get()) != 1) keyWorkFailed();
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

BignumPtr bignumParam(EVP_PKEY* key, const char* name) {
    BIGNUM* value = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &value) != 1) keyWorkFailed();
    return BignumPtr(value, &BN_free);
}

// y <= p - y: the root a reader of the x coordinate alone would pick.
bool isCompactRepresentable(EVP_PKEY* key) {
    const BignumPtr y = bignumParam(key, OSSL_PKEY_PARAM_EC_PUB_Y);
    const BignumPtr p = bignumParam(key, OSSL_PKEY_PARAM_EC_P);
    BignumPtr other(BN_new(), &BN_free);
    if (!other || BN_sub(other.get(), p.get(), y.get()) != 1) keyWorkFailed();
    return BN_cmp(y.get(), other.get()) <= 0;
}

} // namespace

ES256Key ES256Key::generate() {
    // Half of all keys qualify, so this ends after two tries on average.
    for (;;) {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        if (!key) keyWorkFailed();
        ES256Key candidate(key);
        if (isCompactRepresentable(key)) return candidate;
    }
}

std::string ES256Key::privateKeyPEM() const {
    return writtenPEM([&](BIO* bio) {
        return PEM_write_bio_PKCS8PrivateKey(bio, key_.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

std::string ES256Key::publicKeyPEM() const {
    return writtenPEM([&](BIO* bio) { return PEM_write_bio_PUBKEY(bio, key_.get()); });
}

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
