#include <gtest/gtest.h>

#include "store/ReleaseTargets.h"

using lumo::ReleaseTargets;

// Against the catalog compiled into the library.
TEST(ReleaseTargets, ThePrimaryThenEachCountrysMainLanguageInTextOrder) {
  const struct {
    std::string primary;
    std::vector<std::string> countries;
    std::vector<std::string> locales;
  } cases[] = {
      {"en-US", {"us", "gb", "de"}, {"en-US", "de-DE"}},
      {"en-US", {"de", "at", "ch"}, {"en-US", "de-DE"}},
      {"en-US", {"jp", "zz", "de", "be"}, {"en-US", "de-DE", "ja", "nl-NL"}},
      {"de-DE", {"de", "at", "us", "ca"}, {"de-DE", "en-CA", "en-US"}},
      {"en-GB", {"in"}, {"en-GB", "hi"}},
      {"en-US", {}, {"en-US"}},
  };
  for (const auto &test : cases)
    EXPECT_EQ(ReleaseTargets::locales(test.primary, test.countries),
              test.locales);
}
