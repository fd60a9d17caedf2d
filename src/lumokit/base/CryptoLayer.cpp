#include "base/CryptoLayer.h"

#include "base/ProgramModule.h"

#include <stdexcept>

namespace lumo {

namespace {

CryptoLayer* openCryptoLayer() {
    std::string error;
    using Create = CryptoLayer* (*)();
    const auto create =
        reinterpret_cast<Create>(programModuleEntry(CryptoLayer::moduleFile, "lumo_crypto_layer", error));
    if (create == nullptr) throw std::runtime_error("The cryptography layer could not be loaded: " + error);
    return create();
}

} // namespace

CryptoLayer& CryptoLayer::shared() {
    // Kept for the life of the process. A failed open throws before the static is set, so a later
    // call tries again.
    static CryptoLayer* const layer = openCryptoLayer();
    return *layer;
}

} // namespace lumo
