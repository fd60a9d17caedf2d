#include "platform/secret-service/LibsecretStore.h"

#include "base/SessionBus.h"

#include <libsecret/secret.h>

namespace lumo {

namespace {

const SecretSchema* schema() {
    static const SecretSchema value = {
        "com.korvix.VantorLumo.Secret",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &value;
}

std::int32_t statusOf(const GError* error) {
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        return SecretStoreError::cancelled;
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        return SecretStoreError::locked;
    // A running service without the default collection answers that the collection's object isn't
    // there; failing to reach the bus or the service's name surfaces as another I/O or D-Bus error.
    if (error->domain == G_DBUS_ERROR &&
        (error->code == G_DBUS_ERROR_UNKNOWN_METHOD || error->code == G_DBUS_ERROR_UNKNOWN_OBJECT))
        return SecretStoreError::noDefaultCollection;
    if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR) return SecretStoreError::unavailable;
    return SecretStoreError::failed;
}

[[noreturn]] void throwFor(GError* error) {
    const std::int32_t status = statusOf(error);
    const std::string detail = std::string("The Secret Service failed: ") + error->message;
    g_error_free(error);
    throw SecretStoreError(status, detail);
}

// Asked without a session bus, libsecret would start one (and the keyring's daemon on it), which
// outlive the program.
void requireSessionBus() {
    if (!SessionBus::present())
        throw SecretStoreError(SecretStoreError::unavailable,
                               "The Secret Service isn't reachable: this session has no D-Bus session bus.");
}

} // namespace

std::optional<std::string> LibsecretStore::read(const std::string& service, const std::string& account) {
    requireSessionBus();
    std::lock_guard lock(mutex_);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(
        schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    if (error != nullptr) throwFor(error);
    if (value == nullptr) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret(bytes, length);
    secret_value_unref(value);
    return secret;
}

void LibsecretStore::write(const std::string& service, const std::string& account, const std::string& label,
                           std::string_view secret) {
    requireSessionBus();
    std::lock_guard lock(mutex_);
    SecretValue* value =
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "application/octet-stream");
    GError* error = nullptr;
    secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr,
                                      &error, "service", service.c_str(), "account", account.c_str(),
                                      nullptr);
    secret_value_unref(value);
    if (error != nullptr) throwFor(error);
}

void LibsecretStore::remove(const std::string& service, const std::string& account) {
    requireSessionBus();
    std::lock_guard lock(mutex_);
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                               account.c_str(), nullptr);
    if (error != nullptr) throwFor(error);
}

} // namespace lumo
