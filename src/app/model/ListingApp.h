#pragma once

#include "asc/ASCApp.h"
#include "store/TrackedApp.h"

namespace lumo {

// The App Store Connect app a tracked app stands for, as its listing and purchase reads take it.
// The app must have an App Store Connect id.
ASCApp listingApp(const TrackedApp& app);

} // namespace lumo
