#pragma once

#include <string>

namespace lumo {

// The lower-case country code when it names a storefront the public App Store can search, so no
// request ever carries a code the catalog does not know. Otherwise LumoError::badData naming the
// code and where to find good ones.
std::string searchableCountry(const std::string& country);

} // namespace lumo
