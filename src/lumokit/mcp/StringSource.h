#pragma once

#include "store/TrackedApp.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo {

class AppStrings;

// An app's interface strings as the app text tools open them, with the listing locales they were
// opened for, so a tool that needs those locales again does not ask App Store Connect twice.
struct StringSource {
    TrackedApp app;
    std::vector<std::string> locales;
    std::shared_ptr<const AppStrings> strings;
};

} // namespace lumo
