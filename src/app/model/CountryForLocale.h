#pragma once

#include "store/TrackedApp.h"

#include <string>

namespace lumo {

// The storefront country whose keywords an approved listing draft of the locale is tracked in: an
// app country whose storefront lists the locale by default, else the locale's two-letter region,
// else the first searchable storefront of that default locale, else "us".
std::string countryForLocale(const std::string& locale, const TrackedApp* app);

} // namespace lumo
