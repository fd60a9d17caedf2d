// The one entry point of the crypto module, which CryptoLayer::shared() opens on first use.
#include "platform/openssl/OpenSSLCrypto.h"

extern "C" __attribute__((visibility("default"))) lumo::CryptoLayer* lumo_crypto_layer() {
    return new lumo::OpenSSLCrypto();
}
