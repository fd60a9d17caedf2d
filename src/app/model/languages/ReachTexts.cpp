/*
 * Counts how many storefronts the listing's languages serve and names the languages that would add
 * more. The reach is computed twice, once from the live locales and once with the proposals'
 * locales added. The live one fills the counts and their texts, the other the drafts line and the
 * gaps. All of it depends on a listing that was read; without one only unreadText is set.
 */
#include "app/model/languages/ReachTexts.h"

#include "app/model/PlaceNames.h"
#include "base/Text.h"
#include "store/LanguageReach.h"

namespace lumo {

namespace {

std::string reachCounted(int64_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::set<std::string> ReachTexts::liveLocales(const std::optional<ASCListing>& listing) {
    std::set<std::string> locales;
    if (!listing) return locales;
    for (const ListingText& language : listing->languages)
        locales.insert(language.locale);
    return locales;
}

ReachTexts ReachTexts::make(const std::optional<ASCListing>& listing, bool listingLoading,
                            const std::vector<Proposal>& proposals, const std::string& primaryLocale,
                            const std::vector<Storefront>& storefronts) {
    ReachTexts texts;
    // The loading flag matters only while there is no listing. Once one is present the counts are
    // made from it, even during another read.
    if (!listing) {
        texts.unreadText = listingLoading ? "Reading App Store Connect…"
                                          : "The live listing wasn't read from App Store Connect, so its "
                                            "reach can't be counted yet.";
        return texts;
    }
    const std::set<std::string> live = liveLocales(listing);
    // Starts as a copy of the live set and only grows, so the two sets differ exactly when some
    // proposal brings a locale that isn't live.
    std::set<std::string> drafted = live;
    for (const Proposal& proposal : proposals)
        drafted.insert(proposal.locale);
    const LanguageReach liveReach({live.begin(), live.end()}, storefronts);
    const LanguageReach draftReach({drafted.begin(), drafted.end()}, storefronts);

    texts.total = static_cast<int64_t>(storefronts.size());
    texts.liveText = reachCounted(static_cast<int64_t>(live.size()), "language live", "languages live");
    // Compares sets, not numbers of proposals: several drafts for languages already live leave
    // this line empty.
    if (drafted != live)
        texts.withDrafts = "With drafts: " + std::to_string(draftReach.count(LanguageReach::Level::native)) +
                           " of " + std::to_string(texts.total) + " in their own language";
    texts.native = liveReach.count(LanguageReach::Level::native);
    texts.secondary = liveReach.count(LanguageReach::Level::secondary);
    texts.fallback = liveReach.count(LanguageReach::Level::fallback);
    texts.nativeText =
        reachCounted(texts.native, "country in their own language", "countries in their own language");
    texts.secondaryText = reachCounted(texts.secondary, "country in another language they read",
                                       "countries in another language they read");
    texts.fallbackText =
        std::to_string(texts.fallback) + " fall back to " + PlaceNames::languageName(primaryLocale);
    // Taken from the reach with drafts, so that a language already drafted counts as covered here
    // rather than being suggested again. The order is the one LanguageReach gives.
    for (const LanguageReach::Gap& gap : draftReach.gaps) {
        std::vector<std::string> names;
        for (const Storefront& storefront : gap.countries)
            names.push_back(storefront.name);
        texts.gaps.push_back(
            {PlaceNames::languageName(gap.locale),
             reachCounted(static_cast<int64_t>(gap.countries.size()), "country", "countries"),
             Text::joined(names, ", ")});
    }
    return texts;
}

std::string ReachTexts::showAllText() const {
    // The gaps list itself is never cut to gapsShown; whoever displays it does that. Six gaps give
    // no text, seven give "Show all 7".
    if (gaps.size() <= gapsShown) return "";
    return "Show all " + std::to_string(gaps.size());
}

} // namespace lumo
