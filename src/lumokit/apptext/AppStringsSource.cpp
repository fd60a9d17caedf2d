#include "apptext/AppStringsSource.h"

#include "apptext/StringCatalog.h"
#include "base/AppFolders.h"
#include "base/LumoError.h"

namespace lumo {

namespace {

// The extension of the last path component ("" when it has none).
std::string lastComponentExtension(const std::string& path) {
    std::string_view trimmed(path);
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.remove_suffix(1);
    const auto slash = trimmed.find_last_of('/');
    const auto name = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(name.substr(dot + 1));
}

} // namespace

std::shared_ptr<const AppStrings> AppStringsSource::open(const std::string& path, const std::string& appID,
                                                         const std::vector<std::string>& languages,
                                                         bool refresh) {
    const std::string expanded = AppFolders::expandingTilde(path);
    const std::string extension = lastComponentExtension(expanded);
    if (extension == "xcodeproj" || extension == "xcworkspace")
        throw LumoError::notFound(
            "Reading the strings of an Xcode project isn't part of this build yet. Choose "
            "the project's String Catalog (.xcstrings) instead.");
    return StringCatalog::open(expanded);
}

} // namespace lumo
