#pragma once

#include "store/KeywordStatus.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// The Apple ideas card's choices: which request's ideas show, and where an idea can still be tracked.
struct AppleIdeasTexts {
    AppleIdeasTexts() = delete;

    // "<app id>|<word>", the key the model files its ideas under.
    static std::string ideaKey(const std::string& appID, const std::string& seed) {
        return appID + "|" + seed;
    }
    // The word to search for, trimmed; none for blanks.
    static std::optional<std::string> searchWord(const std::string& typed);
    // "<country>|<term key>" of every keyword of the app.
    static std::set<std::string> trackedTerms(const std::vector<KeywordStatus>& statuses,
                                              const std::string& appID);
    // The app's countries, in order, that do not track the idea yet.
    static std::vector<std::string> openCountries(const std::vector<std::string>& countries,
                                                  const std::set<std::string>& tracked,
                                                  const std::string& idea);
    // The home country when it is open, else the first open one.
    static std::string defaultCountry(const std::vector<std::string>& open, const std::string& homeCountry);
    static std::string emptyText(const std::string& seed);
};

} // namespace lumo
