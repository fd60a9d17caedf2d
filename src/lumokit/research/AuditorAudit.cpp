#include "asc/ListingLimits.h"
#include "base/Text.h"
#include "research/AuditFixes.h"
#include "research/Auditor.h"
#include "research/KeywordField.h"
#include "store/Catalog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace lumo {

namespace {

using Row = AuditFixes::Row;

constexpr int64_t weightFloor = 5;
constexpr double rankWeight = 0.5;
constexpr double presenceWeight = 0.3;
constexpr double easeWeight = 0.2;
constexpr double nameOrSubtitlePresence = 1.0;
constexpr double keywordFieldPresence = 0.8;
constexpr std::size_t fixesKept = 6;
constexpr std::size_t leadersKept = 3;

double rankQuality(const std::optional<int64_t>& rank) {
    if (!rank) return 0;
    if (*rank <= 3) return 1.0;
    if (*rank <= 10) return 0.85;
    if (*rank <= 30) return 0.5;
    if (*rank <= 50) return 0.25;
    return 0.1;
}

bool inTopTen(const KeywordCheck& check) {
    return check.rank && *check.rank <= 10;
}

int64_t termPopularity(const KeywordStatus& status) {
    if (status.apple && status.apple->popularity) return *status.apple->popularity;
    return status.latest()->popularity;
}

// The name and subtitle texts, then the keyword fields as words: what a search of the country sees.
std::string combinedText(const CountryListing& listing) {
    std::string keywords = listing.keywordText;
    std::replace(keywords.begin(), keywords.end(), ',', ' ');
    return listing.nameText + " " + keywords;
}

std::vector<std::string> storefrontLanguages(const std::string& country) {
    const auto storefront = Catalog::storefront(country);
    return storefront ? storefront->locales() : std::vector<std::string>{};
}

std::vector<std::string> leaders(const KeywordCheck& check, std::optional<int64_t> storeID) {
    std::vector<std::string> names;
    for (const auto& app : check.topApps) {
        if (storeID && app.id == *storeID) continue;
        if (names.size() == leadersKept) break;
        names.push_back(app.name);
    }
    return names;
}

// The listings by locale, the first of each locale winning.
class ListingIndex {
public:
    explicit ListingIndex(const std::vector<ListingText>& listings) {
        for (const ListingText& listing : listings)
            byLocale_.try_emplace(listing.locale, &listing);
    }
    const ListingText* find(const std::string& locale) const {
        const auto found = byLocale_.find(locale);
        return found == byLocale_.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, const ListingText*> byLocale_;
};

// The weighted sums of one country's rows.
struct Scoring {
    double totalWeight = 0;
    double quality = 0;
    double presence = 0;
    double ease = 0;
};

std::optional<CountryAudit> auditOfRows(const std::string& country, const std::vector<Row>& rows,
                                        const std::vector<ListingText>& listings,
                                        const std::string& primaryLocale, std::optional<int64_t> storeID) {
    if (rows.empty()) return std::nullopt;

    const CountryListing listing = Auditor::countryListing(country, listings, primaryLocale);
    const std::string field =
        normalizedKeywordField(listing.listing ? listing.listing->keywords.value_or("") : "");
    const std::vector<std::string> terms = Text::listItems(field, Text::PieceTrim::none);
    const int64_t freeCharacters =
        std::max<int64_t>(ListingLimits::keywords - static_cast<int64_t>(Text::graphemeCount(field)), 0);
    const Auditor::TextInUse name(listing.nameText);
    const Auditor::TextInUse everything(combinedText(listing));

    CountryAudit audit;
    Scoring sums;
    for (const Row& row : rows) {
        const auto weight = static_cast<double>(std::max(row.popularity, weightFloor));
        const Auditor::Term term(row.keyword->term);
        const double presence = name.uses(term)         ? nameOrSubtitlePresence
                                : everything.uses(term) ? keywordFieldPresence
                                                        : 0.0;
        const double ease =
            inTopTen(*row.check) ? 1.0 : 1.0 - static_cast<double>(row.check->difficulty) / 100.0;
        sums.totalWeight += weight;
        sums.quality += weight * rankQuality(row.check->rank);
        sums.presence += weight * presence;
        sums.ease += weight * ease;
        if (row.popularity < Auditor::popularityFloor) continue;
        if (presence == 0)
            audit.gaps.push_back(
                {row.keyword->term, row.keyword->meaning, row.popularity, row.check->difficulty});
        if (!inTopTen(*row.check))
            audit.outranked.push_back(
                {row.keyword->term, row.check->rank, row.popularity, leaders(*row.check, storeID)});
    }
    std::stable_sort(audit.gaps.begin(), audit.gaps.end(), [](const auto& a, const auto& b) {
        return a.popularity - a.difficulty / 2 > b.popularity - b.difficulty / 2;
    });
    std::stable_sort(audit.outranked.begin(), audit.outranked.end(),
                     [](const auto& a, const auto& b) { return a.popularity > b.popularity; });

    const double quality = sums.quality / sums.totalWeight;
    const double presence = sums.presence / sums.totalWeight;
    const double ease = sums.ease / sums.totalWeight;
    const std::vector<std::string> languages = storefrontLanguages(country);
    audit.fixes = AuditFixes::make({rows, audit.gaps, listing, field, terms, freeCharacters, sums.totalWeight,
                                    languages, primaryLocale});
    std::stable_sort(audit.fixes.begin(), audit.fixes.end(),
                     [](const CountryAudit::Fix& a, const CountryAudit::Fix& b) { return a.gain > b.gain; });
    if (audit.fixes.size() > fixesKept) audit.fixes.resize(fixesKept);

    audit.country = country;
    audit.locale = listing.listing ? listing.listing->locale : primaryLocale;
    audit.usesFallback = listing.usesFallback;
    audit.score = std::llround(100 * (rankWeight * quality + presenceWeight * presence + easeWeight * ease));
    audit.rank = std::llround(100 * quality);
    audit.coverage = std::llround(100 * presence);
    audit.beatable = std::llround(100 * ease);
    audit.checked = static_cast<int64_t>(rows.size());
    audit.freeCharacters = freeCharacters;
    return audit;
}

} // namespace

CountryListing Auditor::countryListing(const std::string& country, const std::vector<ListingText>& listings,
                                       const std::string& primaryLocale) {
    const ListingIndex index(listings);
    const std::vector<std::string> languages = storefrontLanguages(country);
    std::vector<const ListingText*> matches;
    for (const std::string& language : languages)
        if (const ListingText* listing = index.find(language)) matches.push_back(listing);

    CountryListing result;
    result.usesFallback = !listings.empty() && (languages.empty() || !index.find(languages.front()));
    const ListingText* chosen = !matches.empty() ? matches.front() : index.find(primaryLocale);
    if (!chosen && !listings.empty()) chosen = &listings.front();
    if (chosen) result.listing = *chosen;

    const std::vector<const ListingText*> shown = !matches.empty() ? matches
                                                  : chosen         ? std::vector<const ListingText*>{chosen}
                                                                   : std::vector<const ListingText*>{};
    std::vector<std::string> nameTexts;
    std::vector<std::string> keywordTexts;
    for (const ListingText* listing : shown) {
        std::vector<std::string> texts;
        for (const auto& text : {listing->name, listing->subtitle})
            if (text) texts.push_back(*text);
        nameTexts.push_back(Text::joined(texts, " "));
        keywordTexts.push_back(listing->keywords.value_or(""));
    }
    result.nameText = Text::joined(nameTexts, " ");
    result.keywordText = Text::joined(keywordTexts, ",");
    return result;
}

std::optional<CountryAudit> Auditor::countryAudit(const std::string& country,
                                                  const std::vector<KeywordStatus>& statuses,
                                                  const std::vector<ListingText>& listings,
                                                  const std::string& primaryLocale,
                                                  std::optional<int64_t> storeID) {
    std::vector<Row> rows;
    for (const KeywordStatus& status : statuses)
        if (status.latest()) rows.push_back({&status.keyword, status.latest(), termPopularity(status)});
    return auditOfRows(country, rows, listings, primaryLocale, storeID);
}

AuditSummary Auditor::summary(const std::vector<KeywordStatus>& statuses,
                              const std::vector<ListingText>& listings, const std::string& primaryLocale,
                              std::optional<int64_t> storeID) {
    std::map<std::string, std::vector<Row>> byCountry;
    for (const KeywordStatus& status : statuses)
        if (status.keyword.active && status.latest())
            byCountry[status.keyword.country].push_back(
                {&status.keyword, status.latest(), termPopularity(status)});
    AuditSummary summary;
    int64_t total = 0;
    for (const auto& [country, rows] : byCountry) {
        if (auto audit = auditOfRows(country, rows, listings, primaryLocale, storeID)) {
            total += audit->score;
            summary.countries.push_back(std::move(*audit));
        }
    }
    if (!summary.countries.empty())
        summary.score = std::llround(static_cast<double>(total) / static_cast<double>(summary.countries.size()));
    return summary;
}

std::vector<ListingText> Auditor::applyingDrafts(const std::vector<ListingText>& listings,
                                                 const std::vector<ListingText>& drafts) {
    std::vector<ListingText> merged;
    std::map<std::string, std::size_t> placeOfLocale;
    for (const ListingText& listing : listings)
        if (placeOfLocale.try_emplace(listing.locale, merged.size()).second) merged.push_back(listing);
    for (const ListingText& draft : drafts) {
        const auto [place, added] = placeOfLocale.try_emplace(draft.locale, merged.size());
        if (added) {
            ListingText fresh;
            fresh.locale = draft.locale;
            merged.push_back(std::move(fresh));
        }
        ListingText& listing = merged[place->second];
        for (auto field : {&ListingText::name, &ListingText::subtitle, &ListingText::keywords})
            if ((draft.*field) && !(draft.*field)->empty()) listing.*field = draft.*field;
    }
    return merged;
}

std::map<std::string, int64_t> Auditor::appSummary(const std::vector<KeywordStatus>& statuses,
                                                   const std::vector<ListingText>& listings,
                                                   const std::string& primaryLocale,
                                                   std::optional<int64_t> storeID) {
    std::set<std::string> noted;
    std::vector<KeywordStatus> earlier;
    earlier.reserve(statuses.size());
    for (const KeywordStatus& status : statuses) {
        if (status.keyword.active && status.previous()) noted.insert(status.keyword.country);
        // The audit as it stood one check ago: the previous check in the latest's place.
        const KeywordCheck* before = status.previous() ? status.previous() : status.latest();
        KeywordStatus rewritten{status.keyword, status.apple, {}};
        if (before) rewritten.recent.push_back(*before);
        earlier.push_back(std::move(rewritten));
    }
    std::map<std::string, int64_t> scores;
    for (const CountryAudit& audit : summary(earlier, listings, primaryLocale, storeID).countries)
        if (noted.contains(audit.country)) scores[audit.country] = audit.score;
    return scores;
}

std::map<int64_t, KeywordAdvice> Auditor::keywordAdvice(const std::vector<KeywordStatus>& statuses,
                                                        const std::vector<ListingText>& listings,
                                                        const std::string& primaryLocale) {
    std::map<std::string, TextInUse> textByCountry;
    std::map<int64_t, KeywordAdvice> advice;
    for (const KeywordStatus& status : statuses) {
        if (!status.keyword.active) continue;
        std::optional<bool> uses;
        if (!listings.empty()) {
            auto text = textByCountry.find(status.keyword.country);
            if (text == textByCountry.end())
                text = textByCountry
                           .try_emplace(
                               status.keyword.country,
                               combinedText(countryListing(status.keyword.country, listings, primaryLocale)))
                           .first;
            uses = text->second.uses(Term(status.keyword.term));
        }
        advice.insert_or_assign(status.keyword.id, KeywordAdvice::make(status.recent, status.popularity(), uses));
    }
    return advice;
}

} // namespace lumo
