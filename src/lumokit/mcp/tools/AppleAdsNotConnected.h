#pragma once

#include "base/SecretStore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// The ordinary answer of the Apple Ads tools on a server without an Apple Ads client; it comes before
// any argument is read, so an agent learns the real obstacle first.
inline constexpr const char* appleAdsNotConnected =
    "Apple Ads isn't connected. The owner adds it in Settings \u2192 Apple Ads (docs/APPLE_ADS_SETUP.md).";

// The answer without a client: a keyring that couldn't be read may hold the owner's key, so sending
// the owner to Settings to add it again would mislead.
inline std::string appleAdsMissing(std::optional<std::int32_t> keyringFailure) {
    if (!keyringFailure) return appleAdsNotConnected;
    return std::string("The Apple Ads key couldn't be read: ") + SecretStoreError::problem(*keyringFailure);
}

} // namespace lumo
