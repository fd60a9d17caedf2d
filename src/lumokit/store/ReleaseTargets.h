#pragma once

#include <string>
#include <vector>

namespace lumo {

// The listing locales a release has to cover so that every tracked country gets
// its main language.
struct ReleaseTargets {
  ReleaseTargets() = delete;

  // The primary locale first, then in plain text order each distinct locale
  // that is the first of a country's storefront locales in the country's main
  // language, unless the primary locale's language already serves it. Countries
  // the catalog does not know add nothing.
  static std::vector<std::string>
  locales(const std::string &primaryLocale,
          const std::vector<std::string> &countries);
};

} // namespace lumo
