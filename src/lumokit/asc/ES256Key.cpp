#include "asc/ES256Key.h"

#include "base/CryptoLayer.h"
#include "base/LumoError.h"

namespace lumo {

namespace {

[[noreturn]] void signingFailed() {
    throw LumoError::badData("Signing with the App Store Connect key failed.");
}

[[noreturn]] void keyWorkFailed() {
    throw LumoError::badData("Making or writing a P-256 key failed.");
}

std::string writtenPEM(std::optional<std::string> pem) {
    if (!pem) keyWorkFailed();
    return std::move(*pem);
}

} // namespace

ES256Key ES256Key::generate() {
    EVP_PKEY* key = CryptoLayer::shared().generateCompactP256Key();
    if (!key) keyWorkFailed();
    return ES256Key(key);
}

std::string ES256Key::privateKeyPEM() const {
    return writtenPEM(CryptoLayer::shared().privateKeyPEM(key_.get()));
}

std::string ES256Key::publicKeyPEM() const {
    return writtenPEM(CryptoLayer::shared().publicKeyPEM(key_.get()));
}

void ES256Key::Free::operator()(EVP_PKEY* key) const {
    CryptoLayer::shared().freeKey(key);
}

std::optional<ES256Key> ES256Key::fromPEM(std::string_view pem) {
    EVP_PKEY* key = CryptoLayer::shared().readP256Key(pem);
    if (!key) return std::nullopt;
    return ES256Key(key);
}

std::string ES256Key::sign(std::string_view input) const {
    auto signature = CryptoLayer::shared().signES256(key_.get(), input);
    if (!signature) signingFailed();
    return std::move(*signature);
}

} // namespace lumo
