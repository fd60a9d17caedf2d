#include "apptext/AppStringsSource.h"

#include "apptext/ProjectFinder.h"
#include "apptext/ProjectStrings.h"
#include "apptext/StringCatalog.h"
#include "base/AppFolders.h"
#include "base/LumoError.h"

namespace lumo {

namespace {

// The last path component, trailing slashes left out.
std::string lastComponent(const std::string& path) {
    std::string_view trimmed(path);
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.remove_suffix(1);
    const auto slash = trimmed.find_last_of('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

// The extension of the last path component ("" when it has none).
std::string lastComponentExtension(const std::string& path) {
    const std::string name = lastComponent(path);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

} // namespace

std::shared_ptr<const AppStrings> AppStringsSource::open(const std::string& path, const std::string& appID,
                                                         const std::vector<std::string>& languages,
                                                         bool refresh, std::stop_token stop) {
    const std::string expanded = AppFolders::expandingTilde(path);
    const std::string extension = lastComponentExtension(expanded);
    if (extension == "xcodeproj") return ProjectStrings::openLocked(expanded, appID, languages, refresh, stop);
    if (extension == "xcworkspace") {
        const auto project = ProjectFinder::resolve(expanded);
        if (!project)
            throw LumoError::notFound("No app project found in " + lastComponent(expanded) +
                                      ". Choose the .xcodeproj instead.");
        return ProjectStrings::openLocked(*project, appID, languages, refresh, stop);
    }
    return StringCatalog::open(expanded);
}

} // namespace lumo
