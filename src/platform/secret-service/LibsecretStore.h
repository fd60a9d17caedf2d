#pragma once

#include "base/SecretStore.h"

#include <mutex>

namespace lumo {

// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, in the
// default collection. When no Secret Service runs, every call fails with
// SecretStoreError::unavailable; nothing is ever kept anywhere else. It lives in the Secret Service
// module, which the program reaches only through SecretServiceStore.
class LibsecretStore final : public SecretStore {
public:
    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& label,
               std::string_view secret) override;
    void remove(const std::string& service, const std::string& account) override;

private:
    std::mutex mutex_;
};

} // namespace lumo
