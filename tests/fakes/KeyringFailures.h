#pragma once

#include "base/SecretStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::testing {

// A keyring failure the member can mend, and the sentence ending that says what happened and what
// to do, as every text about the keyring ends.
struct KeyringFailure {
    std::int32_t status;
    std::string problem;
};

inline const std::vector<KeyringFailure> mendableKeyringFailures = {
    {SecretStoreError::unavailable,
     "no keyring service can be reached on this computer. Start your desktop's keyring and try again."},
    {SecretStoreError::noDefaultCollection,
     "the keyring has no default collection to keep it in. Create a keyring (or set one as the default) in "
     "your desktop's passwords app and try again."},
    {SecretStoreError::locked, "the keyring is locked. Unlock it and try again."},
};

} // namespace lumo::testing
