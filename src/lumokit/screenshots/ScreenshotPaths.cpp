/*
 * Checks names and paths for the screenshot folder and makes folders. The name rule and the system
 * folder test look at text alone, while the searches for links and for files in the way read the
 * disk and describe it only at that moment. Folder making asks for a file in the way first, so
 * that its error can name the culprit.
 */
#include "screenshots/ScreenshotPaths.h"

#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/Text.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace lumo {

bool ScreenshotPaths::isSafeComponent(std::string_view name) {
    // The limit counts bytes, not letters: 128 two-byte letters make 256 bytes and are refused.
    // The encoding is checked before the loop below decodes the name.
    if (name.empty() || name.size() > 255 || name.front() == '.' || !Text::isValidUTF8(name)) return false;
    for (const char32_t scalar : Text::scalars(name))
        if (scalar == U'/' || Text::isControl(scalar)) return false;
    return true;
}

std::string ScreenshotPaths::standardized(std::string_view path) {
    if (path.empty()) return {};
    std::string normal = std::filesystem::path(AppFolders::expandingTilde(path)).lexically_normal().string();
    // Normalizing keeps a trailing slash, so "/a/./b/../c/" is "/a/c/" here and "/a/c" after the
    // loop. A lone "/" stays.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string ScreenshotPaths::child(const std::string& folder, std::string_view name) {
    // Callers must test for the empty result before using it as a path.
    if (!isSafeComponent(name)) return {};
    return folder + "/" + std::string(name);
}

bool ScreenshotPaths::isSystemLocation(std::string_view path) {
    // /var/tmp is the one place below /var that is meant for anyone's files.
    static constexpr std::array<std::string_view, 19> systemFolders = {
        "/bin",  "/boot", "/dev",  "/etc", "/lib",    "/lib32",   "/lib64",   "/libx32",       "/proc", "/run",
        "/sbin", "/sys",  "/usr",  "/var", "/System", "/Library", "/private/etc", "/Applications", "/cores"};
    if (path.empty() || path == "/") return true;
    // Must come before the loop, where "/var" would match these paths.
    if (path == "/var/tmp" || path.starts_with("/var/tmp/")) return false;
    for (const auto folder : systemFolders)
        if (path == folder || (path.starts_with(folder) && path[folder.size()] == '/')) return true;
    return false;
}

std::optional<std::string> ScreenshotPaths::symbolicLinkOn(const std::string& path) {
    std::filesystem::path reached("/");
    for (const auto& piece : std::filesystem::path(path).relative_path()) {
        reached /= piece;
        std::error_code error;
        // Looks at the entry itself instead of following it. If "b" in "/a/b/c" is a link, the
        // answer is "/a/b" and "c" is not looked at.
        const auto status = std::filesystem::symlink_status(reached, error);
        if (error || !std::filesystem::exists(status)) return std::nullopt;
        if (std::filesystem::is_symlink(status)) return reached.string();
    }
    return std::nullopt;
}

std::optional<std::string> ScreenshotPaths::fileInTheWay(const std::string& path) {
    std::filesystem::path reached(path);
    std::error_code error;
    for (;;) {
        // Follows links, so a link to a folder counts as a folder. For "/a/f.png/x" with "f.png" a
        // file, the first step finds nothing and the next returns "/a/f.png".
        const auto status = std::filesystem::status(reached, error);
        if (std::filesystem::exists(status)) {
            if (std::filesystem::is_directory(status)) return std::nullopt;
            return reached.string();
        }
        if (!reached.has_relative_path() || reached.parent_path() == reached) return std::nullopt;
        reached = reached.parent_path();
    }
}

void ScreenshotPaths::makeFolders(const std::string& path) {
    if (const auto file = fileInTheWay(path)) {
        if (*file == path)
            throw LumoError::badData(path + " is a file, not a folder. Move or rename that file, then try again.");
        throw LumoError::badData("The folder " + path + " can't be made: " + *file +
                                 " is a file, not a folder. Move or rename that file, then try again.");
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Only the error counts: a folder that already exists also makes the call return false, but
    // without an error.
    if (!error) return;
    std::string reason = error.message();
    if (!reason.empty()) reason.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(reason.front())));
    throw LumoError::badData("Lumo couldn't make the folder " + path + " (" + reason +
                             "). Check that the folder may be written, or choose another one.");
}

} // namespace lumo
