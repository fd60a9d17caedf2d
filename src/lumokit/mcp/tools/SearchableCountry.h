#pragma once

#include <string>

namespace lumo {

// The lower-case country code when it names a storefront the public App Store can search, so no
// request ever carries a code the catalog does not know. Otherwise LumoError::badData naming the
// code and where to find good ones.
std::string searchableCountry(const std::string& country);

// The lower-case country code when a storefront has it, searchable or not; otherwise
// LumoError::badData as above, so a filter never silently matches nothing.
std::string storefrontCountry(const std::string& country);

} // namespace lumo
