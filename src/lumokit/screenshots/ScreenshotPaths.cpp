#include "screenshots/ScreenshotPaths.h"

#include "base/AppFolders.h"
#include "base/Text.h"

#include <array>
#include <filesystem>

namespace lumo {

bool ScreenshotPaths::isSafeComponent(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.' || !Text::isValidUTF8(name)) return false;
    for (const char32_t scalar : Text::scalars(name))
        if (scalar == U'/' || Text::isControl(scalar)) return false;
    return true;
}

std::string ScreenshotPaths::standardized(std::string_view path) {
    if (path.empty()) return {};
    std::string normal = std::filesystem::path(AppFolders::expandingTilde(path)).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string ScreenshotPaths::child(const std::string& folder, std::string_view name) {
    if (!isSafeComponent(name)) return {};
    return folder + "/" + std::string(name);
}

bool ScreenshotPaths::isSystemLocation(std::string_view path) {
    // /var/tmp is the one place below /var that is meant for anyone's files.
    static constexpr std::array<std::string_view, 19> systemFolders = {
        "/bin",  "/boot", "/dev",  "/etc", "/lib",    "/lib32",   "/lib64",   "/libx32",       "/proc", "/run",
        "/sbin", "/sys",  "/usr",  "/var", "/System", "/Library", "/private/etc", "/Applications", "/cores"};
    if (path.empty() || path == "/") return true;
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
        const auto status = std::filesystem::symlink_status(reached, error);
        if (error || !std::filesystem::exists(status)) return std::nullopt;
        if (std::filesystem::is_symlink(status)) return reached.string();
    }
    return std::nullopt;
}

} // namespace lumo
