#include "fakes/TestKeys.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>

namespace lumo::testing {

namespace {

using BIOPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

template <typename Write> std::string pem(Write write) {
    BIOPtr bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!write(bio.get())) throw std::runtime_error("Writing a test key failed.");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace

TestKey TestKey::generate(const char* curve) {
    KeyPtr key(EVP_EC_gen(curve), &EVP_PKEY_free);
    if (!key) throw std::runtime_error("Generating a test key failed.");
    EVP_PKEY* k = key.get();
    TestKey out;
    out.pkcs8PEM =
        pem([&](BIO* b) { return PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr); });
    out.sec1PEM = pem([&](BIO* b) {
        return PEM_write_bio_PrivateKey_traditional(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    });
    out.encryptedPEM = pem([&](BIO* b) {
        char password[] = "secret";
        return PEM_write_bio_PKCS8PrivateKey(b, k, EVP_aes_256_cbc(), password, 6, nullptr, nullptr);
    });
    out.publicPEM = pem([&](BIO* b) { return PEM_write_bio_PUBKEY(b, k); });
    return out;
}

ES256Verifier::ES256Verifier(const std::string& publicPEM) {
    BIOPtr bio(BIO_new_mem_buf(publicPEM.data(), static_cast<int>(publicPEM.size())), &BIO_free);
    key_ = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    if (!key_) throw std::runtime_error("Reading a test public key failed.");
}

ES256Verifier::~ES256Verifier() {
    EVP_PKEY_free(key_);
}

bool ES256Verifier::verify(const std::string& input, const std::string& signature) const {
    if (signature.size() != 64) return false;

    const auto* raw = reinterpret_cast<const unsigned char*>(signature.data());
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> sig(ECDSA_SIG_new(), &ECDSA_SIG_free);
    ECDSA_SIG_set0(sig.get(), BN_bin2bn(raw, 32, nullptr), BN_bin2bn(raw + 32, 32, nullptr));
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(sig.get(), &der);
    const auto freeDER = [](unsigned char* bytes) { OPENSSL_free(bytes); };
    std::unique_ptr<unsigned char, decltype(freeDER)> derOwner(der, freeDER);

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key_) == 1 &&
           EVP_DigestVerify(context.get(), der, static_cast<std::size_t>(derLength),
                            reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
}

} // namespace lumo::testing
