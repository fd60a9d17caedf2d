#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Where the program keeps its files on this machine.
struct AppFolders {
    AppFolders() = delete;

    // $HOME, else the home folder of the user's account entry.
    static std::string home();
    // "~" or "~/x" in the home folder; "~name/x" in that user's home folder when the user exists.
    // Any other path is returned as given.
    static std::string expandingTilde(std::string_view path);
    // The program's data folder: $XDG_DATA_HOME (when absolute, else ~/.local/share) followed by
    // "/Vantor Lumo 2". Nothing is created.
    static std::string data();
    // The program's cache folder: $XDG_CACHE_HOME (when absolute, else ~/.cache) followed by
    // "/Vantor Lumo 2". Nothing is created.
    static std::string caches();
};

} // namespace lumo
