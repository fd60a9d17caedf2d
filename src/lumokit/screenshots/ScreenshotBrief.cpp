/*
 * Builds the brief for an app's screenshots and converts it to JSON and back.
 * ScreenshotPlanner::brief fills a table keyed by locale from the listing texts, lets proposals of
 * the ranked statuses overwrite entries in rising rank, and then moves the entries into the
 * language list with the primary locale in front. toJSON and fromJSON mirror each other, as do
 * languageJSON and languageFromJSON for the nested entries. A key changed on one side has to
 * change on the other, or a written brief no longer reads back.
 */
#include "screenshots/ScreenshotBrief.h"

#include "base/RecordJSON.h"
#include "base/Text.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/Catalog.h"
#include "store/ListingText.h"
#include "store/Proposal.h"
#include "store/TrackedApp.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using nlohmann::json;

constexpr const char* briefRecord = "ScreenshotBrief";

// A locale the catalog doesn't know still gets an entry: its code stands in for the name and it
// counts as left to right. Subtitle, words and status are left for the caller to fill.
ScreenshotBrief::Language briefLanguageEntry(const std::string& locale) {
    ScreenshotBrief::Language entry;
    entry.locale = locale;
    const auto known = Catalog::locale(locale);
    entry.language = known ? known->name : locale;
    entry.rightToLeft = known && known->rtl;
    return entry;
}

// An absent field is split like empty text. The words get no meaning, because the listing's field
// holds bare terms.
std::vector<ScreenshotBrief::Word> keywordFieldWords(const std::optional<std::string>& field) {
    std::vector<ScreenshotBrief::Word> words;
    for (auto& term : Text::listItems(field.value_or("")))
        words.push_back({std::move(term), std::nullopt});
    return words;
}

// The rank is the order in which proposals are laid over the table, so a higher one wins: approved
// replaces draft, and draft replaces uploaded. Any other status gives -1, which keeps the proposal
// out of the brief.
int draftRank(const std::string& status) {
    if (status == "uploaded") return 0;
    if (status == "draft") return 1;
    if (status == "approved") return 2;
    return -1;
}

// The last return covers "draft", the one ranked status not named above it. A status newly ranked
// in draftRank needs its own text here, or it would be shown as a draft.
std::string draftStatusText(const std::string& status) {
    if (status == "approved") return "approved";
    if (status == "uploaded") return "live listing";
    return "draft (may change)";
}

json languageJSON(const ScreenshotBrief::Language& language) {
    json words = json::array();
    for (const auto& word : language.searchWords) {
        json entry{{"term", word.term}};
        recordjson::putOptional(entry, "meaning", word.meaning);
        words.push_back(std::move(entry));
    }
    json out{{"locale", language.locale},
             {"language", language.language},
             {"rightToLeft", language.rightToLeft},
             {"searchWords", std::move(words)},
             {"status", language.status}};
    recordjson::putOptional(out, "subtitle", language.subtitle);
    return out;
}

ScreenshotBrief::Language languageFromJSON(const json& in) {
    using namespace recordjson;
    static constexpr const char* record = "ScreenshotBrief.Language";
    requireObject(in, record);
    ScreenshotBrief::Language language;
    language.locale = requiredText(in, record, "locale");
    language.language = requiredText(in, record, "language");
    language.rightToLeft = requiredBool(in, record, "rightToLeft");
    language.subtitle = optionalText(in, record, "subtitle");
    // An empty array is accepted, which languageJSON writes for a language without search words; a
    // missing one is not.
    for (const auto& word : requiredArray(in, record, "searchWords")) {
        requireObject(word, "ScreenshotBrief.Word");
        language.searchWords.push_back({requiredText(word, "ScreenshotBrief.Word", "term"),
                                        optionalText(word, "ScreenshotBrief.Word", "meaning")});
    }
    language.status = requiredText(in, record, "status");
    return language;
}

} // namespace

ScreenshotBrief ScreenshotPlanner::brief(const TrackedApp& app, const std::vector<ListingText>& listing,
                                         const std::vector<Proposal>& proposals,
                                         const std::vector<std::string>& devices,
                                         const std::string& templateID,
                                         const std::optional<std::string>& folder) {
    std::map<std::string, ScreenshotBrief::Language> table;
    for (const auto& text : listing) {
        auto entry = briefLanguageEntry(text.locale);
        entry.subtitle = text.subtitle;
        entry.searchWords = keywordFieldWords(text.keywords);
        entry.status = "live listing";
        table[text.locale] = std::move(entry);
    }
    std::vector<const Proposal*> drafts;
    for (const auto& proposal : proposals)
        if (draftRank(proposal.status) >= 0) drafts.push_back(&proposal);
    // The sort has to be stable: it keeps the order of arrival within a rank, and the loop below
    // takes the first proposal of each rank as the newest.
    std::stable_sort(drafts.begin(), drafts.end(), [](const Proposal* a, const Proposal* b) {
        return draftRank(a->status) < draftRank(b->status);
    });
    // Drafts arrive newest first: of several drafts with one status for a locale, the newest stands.
    std::map<std::string, int> placedRank;
    for (const Proposal* draft : drafts) {
        // Say "de" has draft A, approved B and older draft C. Sorted they run A, C, B: A is placed
        // with rank 1, C is skipped for having the same rank, and B raises the rank to 2 and
        // replaces A.
        const auto [placed, first] = placedRank.try_emplace(draft->locale, draftRank(draft->status));
        if (!first && placed->second == draftRank(draft->status)) continue;
        placed->second = draftRank(draft->status);
        auto entry = briefLanguageEntry(draft->locale);
        const auto earlier = table.find(draft->locale);
        // A proposal without a subtitle inherits the one in the table, which comes from the
        // listing or from a lower-ranked proposal placed before. Search words are not inherited:
        // the entry starts empty, so a proposal without keywords leaves the language with none.
        entry.subtitle = draft->listing.subtitle  ? draft->listing.subtitle
                         : earlier != table.end() ? earlier->second.subtitle
                                                  : std::nullopt;
        for (const auto& keyword : draft->keywords)
            entry.searchWords.push_back({keyword.term, keyword.meaning});
        entry.status = draftStatusText(draft->status);
        // This also adds locales that have a proposal but no listing text yet.
        table[draft->locale] = std::move(entry);
    }

    ScreenshotBrief brief;
    brief.app = app.name;
    brief.folder = folder.value_or(fallbackFolder(app.id));
    brief.layout = "<folder>/<locale>/<device>/01.png \u2026 10.png (order = App Store order)";
    // Ids that name no known device are dropped without a message, so the brief can list fewer
    // devices than were asked for.
    for (const auto& id : devices)
        if (const auto* device = ScreenshotDevice::find(id)) brief.devices.push_back(*device);
    brief.templateID = templateID;
    brief.templates = ScreenshotTemplate::all();
    // The primary entry is erased once moved, otherwise the loop below would append its emptied
    // remains again. With primary "en-US" and a table of de-DE, en-US, fr-FR, the list becomes
    // en-US, de-DE, fr-FR. Without a primary entry it is simply in code order.
    if (const auto primary = table.find(app.primaryLocale); primary != table.end()) {
        brief.languages.push_back(std::move(primary->second));
        table.erase(primary);
    }
    // The table is ordered by code as bytes: ascending text order for locale codes.
    for (auto& [locale, entry] : table)
        brief.languages.push_back(std::move(entry));
    brief.rules = ScreenshotRules::text();
    return brief;
}

json ScreenshotBrief::toJSON() const {
    json deviceList = json::array();
    for (const auto& device : devices)
        deviceList.push_back(device.toJSON());
    json templateList = json::array();
    for (const auto& item : templates)
        templateList.push_back(item.toJSON());
    json languageList = json::array();
    for (const auto& language : languages)
        languageList.push_back(languageJSON(language));
    return {{"app", app},
            {"folder", folder},
            {"layout", layout},
            {"devices", std::move(deviceList)},
            {"template", templateID},
            {"templates", std::move(templateList)},
            {"languages", std::move(languageList)},
            {"rules", rules}};
}

ScreenshotBrief ScreenshotBrief::fromJSON(const json& in) {
    using namespace recordjson;
    requireObject(in, briefRecord);
    ScreenshotBrief brief;
    brief.app = requiredText(in, briefRecord, "app");
    brief.folder = requiredText(in, briefRecord, "folder");
    brief.layout = requiredText(in, briefRecord, "layout");
    for (const auto& device : requiredArray(in, briefRecord, "devices"))
        brief.devices.push_back(ScreenshotDevice::fromJSON(device));
    brief.templateID = requiredText(in, briefRecord, "template");
    for (const auto& item : requiredArray(in, briefRecord, "templates"))
        brief.templates.push_back(ScreenshotTemplate::fromJSON(item));
    // Languages are appended in array order, so the primary locale stays in front after a round
    // trip.
    for (const auto& language : requiredArray(in, briefRecord, "languages"))
        brief.languages.push_back(languageFromJSON(language));
    brief.rules = requiredTexts(in, briefRecord, "rules");
    return brief;
}

} // namespace lumo
