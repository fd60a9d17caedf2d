#pragma once

#include "base/SecretStore.h"

#include <memory>
#include <mutex>

namespace lumo {

// The desktop's Secret Service (through libsecret, see LibsecretStore), whose layer is a module of
// its own that is opened on the first read, write or removal. libsecret brings GLib, GIO and a
// dozen more libraries that cost start-up time, and most runs of the server never touch a secret.
// A module that cannot be opened fails every call with SecretStoreError::unavailable.
class SecretServiceStore final : public SecretStore {
public:
    // The module's file, next to the executable.
    static constexpr const char* moduleFile = "libvantor-lumo-secrets.so";

    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& label,
               std::string_view secret) override;
    void remove(const std::string& service, const std::string& account) override;

private:
    SecretStore& loaded();

    std::mutex mutex_;
    std::unique_ptr<SecretStore> store_;
};

} // namespace lumo
