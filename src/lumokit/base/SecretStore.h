#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumo {

// A failure of the secret store, with a status number in the style of the platform's keychain
// (negative, stable, shown to the member in error texts). Never carries the secret.
class SecretStoreError : public std::runtime_error {
public:
    // No Secret Service is running (or none can be reached on the session bus).
    static constexpr std::int32_t unavailable = -25291;
    // The member dismissed the prompt that unlocks the keyring.
    static constexpr std::int32_t cancelled = -128;
    // The keyring is locked and could not be unlocked.
    static constexpr std::int32_t locked = -25308;
    // The service runs but has no default collection to keep new items in.
    static constexpr std::int32_t noDefaultCollection = -25307;
    // Any other failure of the service.
    static constexpr std::int32_t failed = -26276;

    SecretStoreError(std::int32_t status, const std::string& detail)
        : std::runtime_error(detail), status_(status) {}
    std::int32_t status() const noexcept { return status_; }

    // What went wrong for a status and what the member does about it, as the end of a sentence that
    // names what couldn't be kept.
    static const char* problem(std::int32_t status) {
        switch (status) {
        case unavailable:
            return "no keyring service can be reached on this computer. Start your desktop's keyring and try "
                   "again.";
        case noDefaultCollection:
            return "the keyring has no default collection to keep it in. Create a keyring (or set one as the "
                   "default) in your desktop's passwords app and try again.";
        case locked:
            return "the keyring is locked. Unlock it and try again.";
        case cancelled:
            return "the keyring's unlock prompt was dismissed. Try again and unlock it.";
        default:
            return "the keyring service failed. Try again.";
        }
    }

private:
    std::int32_t status_;
};

// Per-user secrets kept by the operating system, found by service and account, stored on this
// device only and never in the clear. Implementations are safe to call from any thread.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret, or none when there is no item. Throws SecretStoreError.
    virtual std::optional<std::string> read(const std::string& service, const std::string& account) = 0;
    // Replaces the item's secret in place, or adds the item. Throws SecretStoreError.
    virtual void write(const std::string& service, const std::string& account, const std::string& label,
                       std::string_view secret) = 0;
    // Removes the item; an absent item is no failure. Throws SecretStoreError.
    virtual void remove(const std::string& service, const std::string& account) = 0;
};

} // namespace lumo
