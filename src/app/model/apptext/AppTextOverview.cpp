/*
 * Assembles everything the app text step shows from the strings, the drafts and their reviews.
 * Drafts are grouped by language first; each requested language then gets a tile, and its percent
 * goes into the average. Languages that still need work are collected by name on the way, and the
 * prompt for an agent is later written from that list.
 */
#include "app/model/apptext/AppTextOverview.h"

#include "app/model/apptext/AppTextFigures.h"
#include "app/model/PlaceNames.h"
#include "apptext/AppStrings.h"
#include "store/StringDraft.h"
#include "store/StringReviewIndex.h"

#include <set>

namespace lumo {

namespace {

// Returns the tile and reports through `needsWork` whether the language needs an agent, so the
// coverage is computed just once for both.
AppTextTile appTextTileFor(const AppStrings& strings, const std::string& language,
                           const std::vector<StringDraft>& drafts, const StringReviewIndex& reviews,
                           bool& needsWork) {
    const StringCatalogCoverage coverage = AppStrings::coverage(strings, language);
    AppTextTile tile;
    tile.language = language;
    tile.name = PlaceNames::languageName(language);
    tile.percent = coverage.percent();
    tile.needsReview = coverage.needsReview;
    std::set<std::string> draftedKeys;
    for (const StringDraft& draft : drafts) {
        draftedKeys.insert(draft.key);
        const StringReviewState state = reviews.state(draft);
        // A draft in any other review state adds to neither count, but it is still part of
        // `waiting` below.
        tile.flagged += state == StringReviewState::flagged ? 1 : 0;
        tile.toReview += state == StringReviewState::waiting ? 1 : 0;
    }
    tile.waiting = static_cast<int64_t>(drafts.size());
    // A text that has a draft no longer counts as missing: 10 untranslated texts with drafts for 6
    // of them leave 4. The drafted keys must therefore be complete before this loop.
    for (const auto& entry : AppStrings::untranslated(strings, language))
        tile.missing += draftedKeys.contains(entry.key) ? 0 : 1;
    needsWork = AppTextFigures::needsWork(drafts.size(), coverage, tile.flagged > 0);
    return tile;
}

} // namespace

// Tiles and `needingWork` follow the order of `rows`. A draft in a language outside `rows` gets no
// tile, but it still has its draft rows and counts in the drafts total.
AppTextOverview AppTextOverview::make(const AppStrings& strings, const std::vector<std::string>& rows,
                                      const std::vector<StringDraft>& drafts,
                                      const StringReviewIndex& reviews) {
    std::map<std::string, std::vector<StringDraft>> byLanguage;
    for (const StringDraft& draft : drafts)
        byLanguage[draft.language].push_back(draft);
    AppTextOverview overview;
    std::vector<int64_t> percents;
    // Stands in for a language without drafts, so both sides of the conditional below refer to an
    // existing vector and no drafts are copied.
    static const std::vector<StringDraft> noDrafts;
    for (const std::string& language : rows) {
        bool needsWork = false;
        // Looked up, not inserted: only languages with drafts get draft rows to open.
        const auto own = byLanguage.find(language);
        overview.tiles.push_back(appTextTileFor(
            strings, language, own == byLanguage.end() ? noDrafts : own->second, reviews, needsWork));
        percents.push_back(overview.tiles.back().percent);
        if (needsWork) overview.needingWork.push_back(overview.tiles.back().name);
    }
    for (const auto& [language, own] : byLanguage)
        overview.draftRows[language] = AppTextDraftRows::rows(own, strings, reviews);
    overview.stats = AppTextFigures::stats(strings.entries().size(), percents, drafts.size());
    return overview;
}

// Relies on `needingWork` as filled by make(); an empty result means there is nothing to ask for.
// Two names are joined as "German, French".
std::string AppTextOverview::agentPrompt() const {
    if (needingWork.empty()) return {};
    std::string names;
    for (const std::string& name : needingWork)
        names += (names.empty() ? "" : ", ") + name;
    return "Translate the in-app text with Vantor Lumo into " + names +
           ". Use app_text_status, get_strings and submit_strings, with a back-translation for every string.";
}

} // namespace lumo
