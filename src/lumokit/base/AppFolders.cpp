#include "base/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace lumo {

std::string AppFolders::home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
    return "/";
}

std::string AppFolders::expandingTilde(std::string_view path) {
    if (path.empty() || path[0] != '~') return std::string(path);
    const auto slash = path.find('/');
    const std::string user(path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
    const std::string rest(slash == std::string_view::npos ? std::string_view() : path.substr(slash));
    if (user.empty()) return home() + rest;
    if (const passwd* entry = getpwnam(user.c_str())) return entry->pw_dir + rest;
    return std::string(path);
}

std::string AppFolders::data() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string base = dataHome != nullptr && *dataHome == '/' ? std::string(dataHome) : home() + "/.local/share";
    return base + "/Vantor Lumo 2";
}

} // namespace lumo
