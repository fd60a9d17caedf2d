#include "base/PrivateFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace lumo {

namespace {

[[noreturn]] void failFolder(const char* what, const std::filesystem::path& folder, int error) {
    throw std::filesystem::filesystem_error(what, folder, std::error_code(error, std::generic_category()));
}

} // namespace

void createPrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        struct stat info {};
        if (::stat(built.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) failFolder("Can't create folder", built, ENOTDIR);
            continue;
        }
        if (::mkdir(built.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue; // made meanwhile by another process
            failFolder("Can't create folder", built, errno);
        }
        // The umask may have taken bits away from the owner too.
        if (::chmod(built.c_str(), 0700) != 0) failFolder("Can't set the permissions of folder", built, errno);
    }
}

} // namespace lumo
