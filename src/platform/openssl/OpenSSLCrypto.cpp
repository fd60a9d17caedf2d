/*
 * Wraps OpenSSL for SHA-256 hashing, random bytes and P-256 keys: reading, generating, writing as
 * PEM and signing. Failures come back as false, null or an empty optional, and most paths clear
 * OpenSSL's error queue, which belongs to the thread, so that an old error isn't taken for a later
 * call's. Hash contexts and keys are handed out as raw pointers that the caller owns and gives
 * back through freeSHA256 and freeKey. A hash in pieces goes through startSHA256, addSHA256 as
 * often as needed, finishSHA256 once and then freeSHA256.
 */
#include "platform/openssl/OpenSSLCrypto.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace lumo {

namespace {

// The size of a P-256 coordinate, and also of each of the two numbers in a signature: 256 bits.
constexpr int coordinateBytes = 32;

using BIOPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using BignumPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// An encrypted key would otherwise make OpenSSL prompt on the terminal.
int refusePassword(char*, int, int, void*) {
    // A negative length tells OpenSSL that there is no password, so reading an encrypted key
    // fails.
    return -1;
}

bool isP256(EVP_PKEY* key) {
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC) return false;
    char group[64] = {};
    std::size_t length = 0;
    if (EVP_PKEY_get_group_name(key, group, sizeof group, &length) != 1) return false;
    // The same curve has two names, prime256v1 and P-256, and each lookup knows only one of them.
    return OBJ_sn2nid(group) == NID_X9_62_prime256v1 || EC_curve_nist2nid(group) == NID_X9_62_prime256v1;
}

// Runs a PEM writer, which returns 1 on success, against a BIO in memory.
template <typename Write> std::optional<std::string> writtenPEM(Write write) {
    BIOPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || write(bio.get()) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO and have no terminating NUL, so they are copied by length before
    // it is freed.
    return std::string(data, static_cast<std::size_t>(length));
}

BignumPtr bignumParam(EVP_PKEY* key, const char* name) {
    // Starting from null makes OpenSSL allocate the number, which the returned pointer then owns.
    BIGNUM* value = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &value) != 1) return BignumPtr(nullptr, &BN_free);
    return BignumPtr(value, &BN_free);
}

// y <= p - y: the root a reader of the x coordinate alone would pick. None when it cannot be told.
std::optional<bool> isCompactRepresentable(EVP_PKEY* key) {
    const BignumPtr y = bignumParam(key, OSSL_PKEY_PARAM_EC_PUB_Y);
    const BignumPtr p = bignumParam(key, OSSL_PKEY_PARAM_EC_P);
    BignumPtr other(BN_new(), &BN_free);
    if (!y || !p || !other || BN_sub(other.get(), p.get(), y.get()) != 1) return std::nullopt;
    // With a small p of 23, y = 7 gives 16 and passes, while y = 16 gives 7 and doesn't. As p is
    // odd, the two are never equal.
    return BN_cmp(y.get(), other.get()) <= 0;
}

std::optional<std::string> signingFailed() {
    ERR_clear_error();
    return std::nullopt;
}

} // namespace

// Hashes in one call. The digest is written only on success.
bool OpenSSLCrypto::sha256(std::string_view bytes, unsigned char (&digest)[sha256Bytes]) {
    // The export hashes millions of records: the digest is looked up once, not on every call, and
    // each thread keeps one context.
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    // A context can't be shared between threads at work. Each call's init starts it afresh, so
    // nothing is left over from the call before, even a failed one.
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                                       &EVP_MD_CTX_free);
    // OpenSSL writes a digest of whatever size the method has, so it goes into the largest buffer
    // and is copied once its length is known to fit.
    unsigned char full[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!method || !context || EVP_DigestInit_ex2(context.get(), method, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), full, &length) != 1 || length != sha256Bytes) {
        ERR_clear_error();
        return false;
    }
    std::copy(full, full + sha256Bytes, digest);
    return true;
}

EVP_MD_CTX* OpenSSLCrypto::startSHA256() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1) return context;
    // Also reached with a null context, which EVP_MD_CTX_free ignores.
    EVP_MD_CTX_free(context);
    ERR_clear_error();
    return nullptr;
}

bool OpenSSLCrypto::addSHA256(EVP_MD_CTX* context, std::string_view bytes) {
    if (EVP_DigestUpdate(context, bytes.data(), bytes.size()) == 1) return true;
    ERR_clear_error();
    return false;
}

// Ends the hash but doesn't free the context, which stays the caller's on success and on failure.
// No more bytes can be added afterwards.
bool OpenSSLCrypto::finishSHA256(EVP_MD_CTX* context, unsigned char (&digest)[sha256Bytes]) {
    unsigned char full[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, full, &length) != 1 || length != sha256Bytes) {
        ERR_clear_error();
        return false;
    }
    std::copy(full, full + sha256Bytes, digest);
    return true;
}

void OpenSSLCrypto::freeSHA256(EVP_MD_CTX* context) {
    EVP_MD_CTX_free(context);
}

bool OpenSSLCrypto::randomBytes(std::span<unsigned char> buffer) {
    // RAND_bytes takes its length as an int, so a larger buffer is refused rather than cut short.
    if (buffer.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) == 1;
}

EVP_PKEY* OpenSSLCrypto::readP256Key(std::string_view pem) {
    // The BIO reads straight from pem without a copy, which is enough as it lives only for this
    // call.
    BIOPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &refusePassword, nullptr) : nullptr;
    ERR_clear_error();
    if (!key) return nullptr;
    // The PEM reader accepts other kinds of key as well, such as RSA, which signES256 could not
    // turn into its fixed form.
    if (!isP256(key)) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

EVP_PKEY* OpenSSLCrypto::generateCompactP256Key() {
    // Half of all keys qualify, so this ends after two tries on average.
    for (;;) {
        KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
        const auto compact = key ? isCompactRepresentable(key.get()) : std::nullopt;
        // An error ends the loop instead of leading to another try, or a library that can't make
        // keys would keep it running forever.
        if (!compact) {
            ERR_clear_error();
            return nullptr;
        }
        if (*compact) return key.release();
    }
}

void OpenSSLCrypto::freeKey(EVP_PKEY* key) {
    EVP_PKEY_free(key);
}

std::optional<std::string> OpenSSLCrypto::privateKeyPEM(EVP_PKEY* key) {
    return writtenPEM([&](BIO* bio) {
        // Without a cipher the key is written as unencrypted PKCS#8, which readP256Key can read
        // back without a password.
        return PEM_write_bio_PKCS8PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

std::optional<std::string> OpenSSLCrypto::publicKeyPEM(EVP_PKEY* key) {
    return writtenPEM([&](BIO* bio) { return PEM_write_bio_PUBKEY(bio, key); });
}

// Signs the SHA-256 of the input and returns r and s side by side as 64 raw bytes, the form ES256
// uses, where OpenSSL gives a DER structure of varying length.
std::optional<std::string> OpenSSLCrypto::signES256(EVP_PKEY* key, std::string_view input) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t derLength = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    // The call without an output buffer only asks for the largest size the signature can have.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &derLength, data, input.size()) != 1) {
        return signingFailed();
    }
    std::string der(derLength, '\0');
    auto* derBytes = reinterpret_cast<unsigned char*>(der.data());
    // Sets derLength to the size really written, which can be smaller than der, so the parsing
    // below goes by derLength.
    if (EVP_DigestSign(context.get(), derBytes, &derLength, data, input.size()) != 1) return signingFailed();

    const unsigned char* cursor = derBytes;
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> signature(
        d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(derLength)), &ECDSA_SIG_free);
    if (!signature) return signingFailed();
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    // r and s still belong to signature and must not be freed here.
    ECDSA_SIG_get0(signature.get(), &r, &s);
    std::string raw(2 * coordinateBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    // Pads with leading zeros: an r that needs only 31 bytes gets one zero byte in front, so s
    // still starts at byte 32.
    if (BN_bn2binpad(r, out, coordinateBytes) != coordinateBytes ||
        BN_bn2binpad(s, out + coordinateBytes, coordinateBytes) != coordinateBytes) {
        return signingFailed();
    }
    return raw;
}

} // namespace lumo
