/*
 * Tests a record kind or an app setting key by linear search over the constant arrays of the
 * header.
 */
#include "sync/SyncKind.h"

#include <algorithm>

namespace lumo {

bool SyncKind::syncsAppSetting(std::string_view key) {
    if (std::find(appSettingKeys.begin(), appSettingKeys.end(), key) != appSettingKeys.end()) return true;
    // A bare prefix passes too: "dropped:" alone is accepted.
    return std::any_of(appSettingPrefixes.begin(), appSettingPrefixes.end(),
                       [&](std::string_view prefix) { return key.starts_with(prefix); });
}

bool SyncKind::isKnown(std::string_view kind) {
    return std::find(all.begin(), all.end(), kind) != all.end();
}

} // namespace lumo
