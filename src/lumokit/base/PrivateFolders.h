#pragma once

#include <filesystem>

namespace lumo {

// Creates the folder and every missing folder above it, each exactly 0700 whatever the process's
// umask; folders that exist are left as they are. Throws std::filesystem::filesystem_error, also
// when something other than a folder stands in the way.
void createPrivateFolders(const std::filesystem::path& folder);

} // namespace lumo
