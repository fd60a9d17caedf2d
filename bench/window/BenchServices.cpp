/*
 * Starts from the production services and replaces the database path, the secret store and the
 * environment lookup; the rest stays as production has it.
 */
#include "BenchServices.h"

#include "platform/InMemorySecretStore.h"

#include <memory>
#include <optional>

namespace lumo::bench {

AppModel::Services signedInServices(QSettings& settings, const std::string& databasePath) {
    AppModel::Services services = AppModel::Services::production(settings);
    services.databasePath = databasePath;
    services.secrets = std::make_shared<InMemorySecretStore>();
    // Other names read as unset even when the process has them.
    services.environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "LUMO_VANTOR_URL") return "http://127.0.0.1:9";
        if (name == "LUMO_VANTOR_TOKEN") return "bench-member";
        return std::nullopt;
    };
    return services;
}

} // namespace lumo::bench
