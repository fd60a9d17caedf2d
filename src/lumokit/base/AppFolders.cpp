#include "base/AppFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace lumo {

std::string AppFolders::home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
    return "/";
}

std::string AppFolders::expandingTilde(std::string_view path) {
    if (path.empty() || path[0] != '~') return std::string(path);
    const auto slash = path.find('/');
    const std::string user(
        path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
    const std::string rest(slash == std::string_view::npos ? std::string_view() : path.substr(slash));
    if (user.empty()) return home() + rest;
    if (const passwd* entry = getpwnam(user.c_str())) return entry->pw_dir + rest;
    return std::string(path);
}

namespace {

// The XDG base folder named by the variable when it is absolute, else the fallback under home.
std::string xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value == '/' ? std::string(value) : AppFolders::home() + fallback;
}

} // namespace

std::string AppFolders::data() {
    return xdgFolder("XDG_DATA_HOME", "/.local/share") + "/Vantor Lumo 2";
}

std::string AppFolders::caches() {
    return xdgFolder("XDG_CACHE_HOME", "/.cache") + "/Vantor Lumo 2";
}

} // namespace lumo
