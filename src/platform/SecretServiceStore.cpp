#include "platform/SecretServiceStore.h"

#include "base/ProgramModule.h"

namespace lumo {

SecretStore& SecretServiceStore::loaded() {
    std::lock_guard lock(mutex_);
    if (store_) return *store_;
    std::string error;
    using Create = SecretStore* (*)();
    const auto create =
        reinterpret_cast<Create>(programModuleEntry(moduleFile, "lumo_secret_service_store", error));
    if (create == nullptr)
        throw SecretStoreError(SecretStoreError::unavailable,
                               "The Secret Service layer could not be loaded: " + error);
    store_.reset(create());
    return *store_;
}

std::optional<std::string> SecretServiceStore::read(const std::string& service, const std::string& account) {
    return loaded().read(service, account);
}

void SecretServiceStore::write(const std::string& service, const std::string& account,
                               const std::string& label, std::string_view secret) {
    loaded().write(service, account, label, secret);
}

void SecretServiceStore::remove(const std::string& service, const std::string& account) {
    loaded().remove(service, account);
}

} // namespace lumo
