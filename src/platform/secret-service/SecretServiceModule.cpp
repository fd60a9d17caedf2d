// The one entry point of the Secret Service module, which SecretServiceStore opens on first use.
#include "platform/secret-service/LibsecretStore.h"

extern "C" __attribute__((visibility("default"))) lumo::SecretStore* lumo_secret_service_store() {
    return new lumo::LibsecretStore();
}
