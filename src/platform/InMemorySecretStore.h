#pragma once

#include "base/SecretStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace lumo {

// Secrets kept in memory for the life of the object: for tests, and for a run that must not touch
// the member's keyring. A failure status can be set to act like an unreachable Secret Service.
class InMemorySecretStore final : public SecretStore {
public:
    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& label,
               std::string_view secret) override;
    void remove(const std::string& service, const std::string& account) override;

    // Every later call fails with this status (none: calls succeed again).
    void failWith(std::optional<std::int32_t> status);
    size_t itemCount() const;

private:
    void throwIfFailing() const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> items_;
    std::optional<std::int32_t> failure_;
};

} // namespace lumo
