#pragma once

#include <string>
#include <vector>

namespace lumo {

// Throws LumoError::badData naming, upper-cased and in order, every code that is not the country
// code of an App Store storefront, so an agent's typo never reaches a remote service.
void requireCatalogCountries(const std::vector<std::string>& codes);

} // namespace lumo
