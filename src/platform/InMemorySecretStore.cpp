#include "platform/InMemorySecretStore.h"

namespace lumo {

void InMemorySecretStore::throwIfFailing() const {
    if (failure_) throw SecretStoreError(*failure_, "The secret store is failing on purpose.");
}

std::optional<std::string> InMemorySecretStore::read(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    throwIfFailing();
    const auto found = items_.find({service, account});
    if (found == items_.end()) return std::nullopt;
    return found->second;
}

void InMemorySecretStore::write(const std::string& service, const std::string& account, const std::string&,
                                std::string_view secret) {
    std::lock_guard lock(mutex_);
    throwIfFailing();
    items_[{service, account}] = std::string(secret);
}

void InMemorySecretStore::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    throwIfFailing();
    items_.erase({service, account});
}

void InMemorySecretStore::failWith(std::optional<std::int32_t> status) {
    std::lock_guard lock(mutex_);
    failure_ = status;
}

size_t InMemorySecretStore::itemCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

} // namespace lumo
