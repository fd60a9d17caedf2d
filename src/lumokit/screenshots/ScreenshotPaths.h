#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The path rules of the screenshot folder: names made from outside text (locales, canvas ids, set
// and file names) must be exactly one visible path component, so nothing is read or written
// outside the folder or into a hidden staging folder.
struct ScreenshotPaths {
    ScreenshotPaths() = delete;

    // Non-empty, at most 255 bytes of valid UTF-8, no "/", no control character, and not beginning
    // with "." (which also rules out "." and "..").
    static bool isSafeComponent(std::string_view name);
    // A leading "~" expanded, "." and empty components removed, ".." resolved, no trailing "/".
    // Relative paths stay relative; symbolic links are not resolved.
    static std::string standardized(std::string_view path);
    // The folder with the name appended, only when the name is one safe component; empty otherwise.
    static std::string child(const std::string& folder, std::string_view name);
    // Whether an absolute, standardized path is the root or lies in one of the operating system's own
    // folders (/etc, /usr, /System, ...), where no screenshot folder belongs.
    static bool isSystemLocation(std::string_view path);
    // The first existing folder along an absolute path that is a symbolic link; none when the path is
    // reached without one.
    static std::optional<std::string> symbolicLinkOn(const std::string& path);
    // What keeps a folder from being made at the path: the path itself, or the nearest of its parents
    // that exists, when that is not a folder (a file, or a link to one). None when nothing is in the way.
    static std::optional<std::string> fileInTheWay(const std::string& path);
    // Makes the folder with its missing parents. Throws LumoError::badData with a sentence that names
    // what is in the way, or why the folder couldn't be made.
    static void makeFolders(const std::string& path);
};

} // namespace lumo
