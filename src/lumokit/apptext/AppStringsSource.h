#pragma once

#include "apptext/AppStrings.h"

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

// The one way in to the app's interface strings: a path the owner chose (a String Catalog file, an
// Xcode project or an Xcode workspace) opened as AppStrings.
struct AppStringsSource {
    AppStringsSource() = delete;

    // A leading "~" is expanded. A ".xcodeproj" or ".xcworkspace" path (extension compared exactly)
    // is a project (a workspace stands for the project it refers to; LumoError::notFound when it
    // names none), read under the project's lock from its export cache; anything else is opened as a
    // String Catalog, whose errors end the call. The languages (checked as language codes) and
    // refresh apply to projects only; a stop request ends a project's export at once.
    static std::shared_ptr<const AppStrings> open(const std::string& path, const std::string& appID,
                                                  const std::vector<std::string>& languages, bool refresh,
                                                  std::stop_token stop = {});
};

} // namespace lumo
