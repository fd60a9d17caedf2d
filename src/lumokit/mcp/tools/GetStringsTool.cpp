// get_strings: the app strings one language still needs, a page at a time, with the waiting drafts
// marked and reviewers' flags shown, or every string that holds a search text.
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/LanguageCode.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "mcp/JSONText.h"
#include "mcp/StringSource.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/AppTextTools.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <map>

namespace lumo {

namespace {

// Used when the call gives no limit; the maximum below caps what a caller may ask for. Both apply
// to search hits, flagged drafts and pages alike.
constexpr int64_t defaultStringsLimit = 50;
constexpr int64_t maximumStringsLimit = 200;

// What the store holds about one language's strings: the waiting draft of each key and the latest
// review of each draft.
struct StringDraftState {
    // By string key, one draft each. A key found here is what marks a row as waiting.
    std::map<std::string, StringDraft> drafts;
    std::map<std::string, Review> latestReviews; // by subject

    // The reviewer's flag on the key's waiting draft, when its latest review is not an "ok".
    std::optional<std::string> flag(const std::string& language, const std::string& key) const {
        // A review can still be there when its draft is not, so a key without a waiting draft has
        // no flag whatever its reviews say.
        if (!drafts.contains(key)) return std::nullopt;
        const auto review = latestReviews.find(Review::stringSubject(language, key));
        if (review == latestReviews.end() || review->second.isOK()) return std::nullopt;
        const auto& note = review->second.note;
        // A missing note and an empty one read the same: the reviewer's name, then "flagged, no
        // note".
        return review->second.reviewer + ": " + (note && !note->empty() ? *note : "flagged, no note");
    }

    // The waiting draft's text, or nothing when the key has none.
    std::optional<std::string> draft(const std::string& key) const {
        const auto found = drafts.find(key);
        return found == drafts.end() ? std::nullopt : std::optional(found->second.value);
    }
};

// Reads the drafts and reviews once, so the per-key lookups made for every entry are map searches
// and not store reads.
StringDraftState draftState(LumoStore& store, const std::string& appID, const std::string& language) {
    StringDraftState state;
    for (auto& draft : store.stringDrafts(appID, language)) {
        // The key is copied out first because the draft it belongs to is moved in the same call.
        auto key = draft.key;
        state.drafts.emplace(std::move(key), std::move(draft));
    }
    // The closing "|" keeps languages apart: "string:pt|" doesn't match a subject that starts with
    // "string:pt-BR|". The prefix has to agree with Review::stringSubject, through which flag()
    // looks reviews up.
    const std::string prefix = "string:" + language + "|";
    // Oldest first, so on equal times the later one in the store's order wins.
    for (auto& review : store.reviews(appID)) {
        if (!review.subject.starts_with(prefix)) continue;
        // With reviews created at 5, 9 and 9 the third is kept, and one created at 7 that came
        // after them would be passed over.
        const auto found = state.latestReviews.find(review.subject);
        if (found == state.latestReviews.end())
            state.latestReviews.emplace(review.subject, std::move(review));
        else if (review.createdAt >= found->second.createdAt)
            found->second = std::move(review);
    }
    return state;
}

// Builds the row for the flagged list and the page list alike, so both show a string the same way.
StringRow stringRow(const AppStrings::Entry& entry, const std::string& language, const StringDraftState& state) {
    StringRow row{entry.key, entry.source, entry.comment, state.drafts.contains(entry.key), std::nullopt,
                  state.flag(language, entry.key)};
    // The draft's words are added only for a flagged row, where they are needed to revise it.
    // Other waiting drafts are just marked as waiting.
    if (row.flag) row.draft = state.draft(entry.key);
    return row;
}

std::string rowsJSON(const std::vector<StringRow>& rows) {
    auto array = nlohmann::json::array();
    for (const auto& row : rows)
        array.push_back(row.toJSON());
    return jsonText(array);
}

// Looks through every entry, translated or not, and matches the source text, the translation or
// the waiting draft. Keys and comments aren't searched, and there is no offset: a caller who wants
// fewer hits has to narrow the search.
std::string searchAnswer(const AppStrings& strings, const std::string& language, const StringDraftState& state,
                         const std::string& search, int64_t limit) {
    // As the user's language folds case: "strasse" finds "Straße", a Turkish "i" finds "İ".
    const auto holds = [&](const std::optional<std::string>& text) {
        // A text that is absent never matches, so entries without a translation or draft are
        // judged by what they do have.
        return text && Text::localizedCaseInsensitiveContains(*text, search);
    };
    std::size_t hits = 0;
    auto shown = nlohmann::json::array();
    for (const auto& entry : strings.entries()) {
        const auto translation = strings.translation(entry.key, language);
        const auto draft = state.draft(entry.key);
        if (!holds(entry.source) && !holds(translation ? std::optional(translation->value) : std::nullopt) &&
            !holds(draft))
            continue;
        // Counting goes on after the limit so the answer can give the full number. With limit 2
        // and 5 matches, the hits numbered 0 and 1 are shown, the other three are only counted,
        // and the text says 5 found and 2 returned.
        if (static_cast<int64_t>(hits++) >= limit) continue;
        StringFound found{entry.key, entry.source, std::nullopt, std::nullopt, draft, state.flag(language, entry.key)};
        // The translation and its state are set together or both left unset.
        if (translation) {
            found.translation = translation->value;
            found.state = translation->state;
        }
        shown.push_back(found.toJSON());
    }
    return NumberText::integer(static_cast<int64_t>(hits)) + " strings contain \"" + search + "\" in English or " +
           language + ". Returned " + NumberText::integer(static_cast<int64_t>(shown.size())) + ".\n" +
           jsonText(shown);
}

// Gives either the flagged drafts or one page of unfinished strings. The flagged ones are gathered
// first in both cases, as the page text also reports how many there are. They come from all
// entries, so a flagged draft for a string that isn't in the unfinished list is found too.
std::string pageAnswer(const AppStrings& strings, const std::string& language, const StringDraftState& state,
                       const nlohmann::json& arguments, int64_t limit) {
    std::vector<StringRow> flagged;
    for (const auto& entry : strings.entries())
        if (state.flag(language, entry.key)) flagged.push_back(stringRow(entry, language, state));

    // A missing argument and an explicit false both go on to the page below.
    if (args::optionalBool("flagged", arguments) == true) {
        // Taken before the list is cut to the limit, so the answer can tell how many there are
        // beyond those returned. The offset isn't used for this list.
        const auto total = flagged.size();
        if (static_cast<int64_t>(flagged.size()) > limit) flagged.resize(static_cast<std::size_t>(limit));
        return NumberText::integer(static_cast<int64_t>(total)) + " waiting drafts in " + language +
               " flagged by a reviewer. Returned " + NumberText::integer(static_cast<int64_t>(flagged.size())) +
               ". Resubmit each fixed with submit_strings; the fixed draft goes back to review.\n" +
               rowsJSON(flagged);
    }

    const auto unfinished = AppStrings::untranslated(strings, language);
    // A negative offset starts at 0. One past the end gives no rows and comes back unchanged as
    // the next offset.
    const int64_t offset = std::max<int64_t>(0, args::optionalInteger("offset", arguments).value_or(0));
    const auto total = static_cast<int64_t>(unfinished.size());
    std::vector<StringRow> rows;
    // With 120 unfinished strings, offset 100 and limit 50, this takes rows 100 to 119 and the
    // next offset is 120. Testing against the total first also means offset + limit is only added
    // up for an offset inside the list, so a huge offset can't overflow the sum.
    for (int64_t index = offset; index < total && index < offset + limit; ++index)
        rows.push_back(stringRow(unfinished[static_cast<std::size_t>(index)], language, state));
    const auto shown = static_cast<int64_t>(rows.size());
    std::string text = NumberText::integer(total) + " missing or needing review in " + language +
                       " (including waiting drafts). Returned " + NumberText::integer(shown) + "; next offset " +
                       NumberText::integer(offset + shown) +
                       ". Skip draft_waiting rows unless they carry a reviewer's flag.";
    // Counts the flagged drafts of the whole language, not only those on this page.
    if (!flagged.empty())
        text += " " + NumberText::integer(static_cast<int64_t>(flagged.size())) + " flagged (flagged=true lists them).";
    return text + " Finish paging before owner writes; restart after source changes.\n" + rowsJSON(rows);
}

} // namespace

// Settles the language, then the strings, then the draft state, and last picks a search or a page.
// Each step uses the result of the one before.
std::string getStringsTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto source = server.stringSource(args::requiredString("app_id", arguments));
    const std::string requested = args::requiredString("language", arguments, args::termLength);
    // From here on the matched name is used for drafts, reviews and translations; the caller's own
    // spelling only appears in the message below.
    const std::string language =
        matchCatalogLanguage(requested, source.strings->languages(), source.strings->sourceLanguage());
    if (language == source.strings->sourceLanguage())
        return requested + " uses the app's source language (" + language +
               "): the English strings are the app's own words, so there is nothing to translate.";

    // A project is exported for the language too, so one the listing lacks yet has its strings; a
    // catalog holds every language already.
    auto strings = source.strings;
    // The export is opened again with the wanted language added to those it already has;
    // source.strings itself is left as it was.
    if (strings->isProjectExport()) {
        auto languages = strings->languages();
        languages.push_back(language);
        strings =
            AppStringsSource::open(strings->path(), source.app.id, languages, false, server.stopToken());
    }
    const auto state = draftState(server.store(), source.app.id, language);
    // No limit gives 50, 0 or a negative number gives 1, and 500 gives 200.
    const int64_t limit = std::clamp<int64_t>(args::optionalInteger("limit", arguments).value_or(defaultStringsLimit),
                                              1, maximumStringsLimit);
    const auto search = args::optionalString("search", arguments, args::termLength);
    // A search of nothing but spaces counts as no search. When there is one, it comes first, and
    // the offset and flagged arguments aren't read.
    if (const auto trimmed = Text::trimmedSpaces(search.value_or("")); !trimmed.empty())
        return searchAnswer(*strings, language, state, trimmed, limit);
    return pageAnswer(*strings, language, state, arguments, limit);
}

} // namespace lumo
