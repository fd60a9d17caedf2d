/*
 * Decodes the key and signature from base64, then has OpenSSL check the signature over the bytes
 * in one call. A failure at either stage gives false, so the caller cannot tell malformed input
 * from a mismatch.
 */
#include "app/updater/UpdateSignature.h"

#include "base/Base64.h"

#include <memory>
#include <openssl/evp.h>

namespace lumo {

bool UpdateSignature::verify(std::string_view publicKeyBase64, std::string_view bytes,
                             std::string_view signatureBase64) {
    const std::optional<std::string> key = base64Decode(publicKeyBase64);
    const std::optional<std::string> signature = base64Decode(signatureBase64);
    if (!key || key->size() != 32 || !signature || signature->size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(key->data()), key->size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!publicKey || !context) return false;
    // The digest type stays null because Ed25519 does its own hashing.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1) return false;
    // Compared with 1 because errors can come back negative, which a plain conversion to bool
    // would turn into true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                            signature->size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size()) == 1;
}

} // namespace lumo
