#include "screenshots/ScreenshotPaths.h"

#include "base/AppFolders.h"
#include "base/Text.h"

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

} // namespace lumo
