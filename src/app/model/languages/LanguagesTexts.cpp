/*
 * Writes the prose of the languages step and picks the entries it works on. Two functions set
 * aside what belongs to the main listing: agentRequest skips the home country, and languageDrafts
 * skips the primary locale. The long texts state rules that other code applies, so they have to
 * change together with it.
 */
#include "app/model/languages/LanguagesTexts.h"

#include "app/model/PlaceNames.h"

namespace lumo {

std::string LanguagesTexts::subtitle(const std::string& mainLanguageName) {
    return "Each row is one search idea, named in " + mainLanguageName +
           ". Each column is one country's App Store. A square shows where your app ranks for the word "
           "people "
           "type there (#1 is the first result) at the latest weekly check. Click a square to see the word "
           "and "
           "what it means.";
}

std::string LanguagesTexts::agentRequest(const TrackedApp& app, const std::string& homeCountry) {
    std::string countries;
    for (const std::string& country : app.countries) {
        // An app tracked only in its home country ends with an empty list, just like one with no
        // countries, and gets the general wording below.
        if (country == homeCountry) continue;
        // The string is empty only before the first name, so the separator falls between names and
        // never in front.
        countries += (countries.empty() ? "" : ", ") + PlaceNames::countryName(country);
    }
    if (countries.empty()) countries = "the countries worth adding next (see Reach)";
    return "Use Vantor Lumo to localize " + app.name + "'s App Store listing for " + countries +
           ". For each country, research what people there actually search in their own language, then "
           "propose "
           "a listing with English meanings for every keyword.";
}

std::vector<Proposal> LanguagesTexts::languageDrafts(const std::vector<Proposal>& proposals,
                                                     const TrackedApp& app) {
    std::vector<Proposal> result;
    for (const Proposal& proposal : proposals) {
        // Locales are compared as whole strings, so with "en-US" as the main one an "en-GB" draft
        // counts as another language. The proposal's status plays no part.
        if (proposal.locale != app.primaryLocale) result.push_back(proposal);
    }
    return result;
}

// The grey one-place move described here matches KeywordDetailTexts::movementColor, which colors a
// move from two places on.
std::string LanguagesTexts::legendHelp() {
    return "Rank is where your app appears when someone searches that keyword in that country: #1 is the "
           "first "
           "result. Lumo reads the top 200 results.\n\n"
           "Not found means Lumo checked and your app wasn't anywhere in the top 200 results for that "
           "search.\n\n"
           "▲ means the rank improved (moved toward #1) since the previous check, ▼ means it slipped. A move "
           "of "
           "one place is normal noise and shows grey.\n\n"
           "Under each country code: its listing score out of 100 (red under 40, yellow 40–69, green 70+) "
           "and how "
           "many points it moved since the last weekly check (▲ up, ▼ down, 0 no change).\n\n"
           "Each country has its own App Store (a storefront). A storefront shows the listing in its "
           "language if "
           "you have one, otherwise a fallback such as English (U.S.). So a country can be tracked even when "
           "you "
           "haven't written its language yet.";
}

// The result refers to an element of apps or to app itself, not to a copy. Both must outlive its
// use: a temporary argument, or a change to the vector, would leave it dangling.
const TrackedApp& LanguagesTexts::current(const std::vector<TrackedApp>& apps, const TrackedApp& app) {
    for (const TrackedApp& listed : apps)
        if (listed.id == app.id) return listed;
    return app;
}

} // namespace lumo
