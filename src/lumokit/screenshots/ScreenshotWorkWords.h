#pragma once

#include "apptext/WorkSize.h"

#include <optional>

namespace lumo {

class LumoStore;
struct TrackedApp;

// The main language's screenshot words as the work size counts them: the set stored under the
// app's primary locale, else a set of the same catalog language (a set under "de" for "de-DE"). None
// when the app has no such set or its words can't be read. WorkSize::load takes them from its caller, since the
// app-text layer stands below the screenshots.
std::optional<WorkSize::ScreenshotWords> screenshotWorkWords(const TrackedApp& app, LumoStore& store);

} // namespace lumo
