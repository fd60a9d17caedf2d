// research_keywords: checks up to ten terms in one storefront and, with an app and save=true, tracks
// the ones the local-word rule lets through.
#include "ads/AdsWeek.h"
#include "ads/AppleAds.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/NoteArguments.h"
#include "mcp/tools/ResearchTools.h"
#include "mcp/tools/SearchableCountry.h"
#include "mcp/tools/ServerClients.h"
#include "mcp/tools/TemplateLabel.h"
#include "research/LocalWords.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace lumo {

namespace {

using nlohmann::json;

constexpr std::size_t maxTerms = 10;

// What the agent said about one term.
struct KeywordNote {
    std::optional<std::string> idea;
    std::optional<std::string> meaning;
    std::optional<std::string> sounds;
};

// Which terms may be saved: the rule's refusals and their match keys.
struct SavePlan {
    // Comes from the storefront's country, not from the app; it stays empty when nothing is to be
    // saved.
    std::string language;
    std::vector<LocalWords::Flag> flags;
    // Folded with TextMatch::fold, as the lookup in researchKeywordsTool is. Folding the two sides
    // differently would let a refused term through to saveTerm.
    std::set<std::string> refusedKeys;
};

std::vector<std::string> requestedTerms(const json& arguments) {
    auto terms = args::stringArrayArgument("terms", arguments, args::listLength, args::termLength);
    // Extra terms are dropped without an error, and before the checks below: of twelve terms with
    // a blank eleventh, the first ten pass. The empty check guarantees at least one term to the
    // callers.
    if (terms.size() > maxTerms) terms.resize(maxTerms);
    if (terms.empty()) throw LumoError::badData("terms is empty");
    // A blank term would be searched for as it is, before the rest.
    for (std::size_t i = 0; i < terms.size(); ++i)
        if (TextMatch::fold(terms[i]).empty())
            throw LumoError::badData("terms[" + std::to_string(i) +
                                     "] is blank. Give a search term there, or leave it out.");
    // One template label rejects the whole call, so no term is searched when any of them is still
    // a placeholder.
    const auto label =
        std::find_if(terms.begin(), terms.end(), [](const auto& term) { return templateLabelCheck(term); });
    if (label != terms.end())
        throw LumoError::badData("Replace the template label \u201c" + *label +
                                 "\u201d with a real search term.");
    return terms;
}

// The first note of each match key.
std::map<std::string, KeywordNote> noteTable(const json& arguments) {
    std::map<std::string, KeywordNote> notes;
    // The loop variable is not const so that the strings can be moved out. The key is made from
    // note.term, a member that is not moved, so the order in which the arguments are evaluated
    // does not matter.
    for (auto& note : keywordNotesArgument("notes", arguments))
        notes.try_emplace(TextMatch::fold(note.term),
                          KeywordNote{std::move(note.idea), std::move(note.meaning), std::move(note.sounds)});
    return notes;
}

// Apple's figures of the newest published week, stored for the board; none when Apple Ads isn't
// connected or doesn't answer. A failure here never costs the research itself.
std::map<std::string, AdsPopularity> appleTable(Tracker& tracker, const std::vector<std::string>& terms,
                                                const std::string& country, double now,
                                                std::stop_token stop) {
    std::map<std::string, AdsPopularity> table;
    if (tracker.ads() == nullptr) return table;
    // Declared outside both try blocks because fetching and storing fail separately: a failed
    // fetch ends with an empty table, while a failed store must still leave the rows for the
    // answer.
    std::vector<AdsPopularity> rows;
    try {
        const auto week = AdsWeek::latest(now);
        rows = tracker.ads()->popularity(terms, {country}, week.start, week.end, std::move(stop));
    } catch (const std::exception&) {
        return table;
    }
    try {
        tracker.store().saveAdsPopularity(rows, now);
    } catch (const std::exception&) {
        // The figures are still shown; the next refresh stores them.
    }
    for (auto& row : rows) {
        // Copied first so that the key does not refer into the row being moved. If two rows carry
        // the same term, the later one replaces the earlier.
        const std::string term = row.term;
        table.insert_or_assign(term, std::move(row));
    }
    return table;
}

SavePlan prepareSaving(LumoStore& store, const TrackedApp& app, const std::vector<std::string>& terms,
                       const std::string& country, const json& arguments, double now) {
    SavePlan plan;
    plan.language = LocalWords::countryLanguage(country);
    // Must come before the flags are worked out: the exceptions are read back from the store
    // below, so words the agent allows in this very call would otherwise still be refused.
    LocalWords::saveExceptions(store, app.id, plan.language, englishOKArgument(arguments), now);
    plan.flags = LocalWords::flags(terms, plan.language, LocalWords::englishTerms(store, app.id),
                                   LocalWords::names(store, app.id),
                                   LocalWords::exceptions(store, app.id, plan.language));
    for (const auto& flag : plan.flags)
        plan.refusedKeys.insert(TextMatch::fold(flag.term));
    return plan;
}

std::string applePart(const std::map<std::string, AdsPopularity>& apple, const std::string& term) {
    // The table is keyed by the term as the popularity rows carry it, hence termKey here and not
    // the fold used for notes and refusals. No row adds nothing to the line, whereas a row without
    // a popularity says that the term is outside Apple's list.
    const auto row = apple.find(TextMatch::termKey(term));
    if (row == apple.end()) return "";
    if (!row->second.popularity) return " \u00b7 Apple: not in its top-500 list for the genre";
    return " \u00b7 Apple popularity " + std::to_string(*row->second.popularity) + " (tier " +
           std::to_string(row->second.tier.value_or(0)) + "/5)";
}

std::string topAppsText(const std::vector<KeywordCheck::TopApp>& top) {
    std::string text;
    // Shows three apps at most, and the min keeps a shorter list within its bounds. Two apps give,
    // for example, "A [12 ratings, uses term]; B [5 ratings]".
    for (std::size_t i = 0; i < std::min<std::size_t>(top.size(), 3); ++i)
        text += (i == 0 ? "" : "; ") + top[i].name + " [" + std::to_string(top[i].ratings) + " ratings" +
                (top[i].usesTerm ? ", uses term" : "") + "]";
    return text;
}

std::string rankText(const KeywordCheck& check, const std::optional<TrackedApp>& app) {
    // Without a rank, "not found" means the app has a store ID to look for and was not in the
    // results; "n/a" means there was no app or no store ID, so no rank could be expected.
    if (check.rank) return "#" + std::to_string(*check.rank);
    return app && app->storeID ? "not found" : "n/a";
}

std::string resultLine(const std::string& term, const std::string& saveMark, const KeywordCheck& check,
                       const std::optional<TrackedApp>& app,
                       const std::map<std::string, AdsPopularity>& apple) {
    return term + saveMark + ": rank " + rankText(check, app) + " of " + std::to_string(check.resultCount) +
           " \u00b7 popularity " + std::to_string(check.popularity) + " (est.)" + applePart(apple, term) +
           " \u00b7 difficulty " + std::to_string(check.difficulty) +
           " \u00b7 top: " + topAppsText(check.topApps.list());
}

std::string failureLine(const std::string& term, const std::exception& error) {
    return term + ": failed \u2014 " + error.what();
}

// A term whose check ran but whose saving failed keeps its result, and says why it isn't tracked.
std::string unsavedLine(std::string resultLine, const std::exception& error) {
    return resultLine + " \u00b7 not saved \u2014 " + error.what();
}

void saveTerm(LumoStore& store, const TrackedApp& app, const std::string& country, const std::string& term,
              const KeywordCheck& check, const std::map<std::string, KeywordNote>& notes) {
    // Folded as in noteTable, so a note still matches when its term is spelled a little
    // differently. A term without a note is saved with all three fields empty.
    const auto found = notes.find(TextMatch::fold(term));
    const KeywordNote note = found == notes.end() ? KeywordNote{} : found->second;
    // The keyword has to exist first, since the check is stored under its id.
    const auto keyword =
        store.addKeyword(app.id, country, term, note.idea, note.meaning, note.sounds, "agent");
    store.saveCheck(check, keyword.id);
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Every check failed: the call fails too, so the agent does not read the lines as results.
[[noreturn]] void throwNothingChecked(const std::string& country, const std::vector<std::string>& failures) {
    throw std::runtime_error("No term could be checked in " + Text::uppercased(country) + ", so none was saved.\n" +
                             joinedLines(failures));
}

// The checks ran but every save failed: the call fails, and still shows what the checks found.
[[noreturn]] void throwNothingSaved(const std::string& country, const std::string& firstError,
                                    const std::vector<std::string>& lines) {
    throw std::runtime_error("Checked the terms in " + Text::uppercased(country) +
                             ", but none could be saved, so none is tracked: " + firstError + "\n" +
                             joinedLines(lines));
}

std::string summaryLine(const SavePlan& plan, std::size_t saved, std::size_t total) {
    std::string named;
    // Names just the terms the rule refused. Terms whose check or save failed lower the count but
    // carry their error on their own lines. With five terms, two refused and the rest saved, the
    // text starts "Saved 3 of 5. Not saved: " and the two names.
    for (const auto& flag : plan.flags)
        named += (named.empty() ? "" : ", ") + flag.term;
    return "Saved " + std::to_string(saved) + " of " + std::to_string(total) + ". Not saved: " + named +
           ". " + LocalWords::ruleText(plan.flags, plan.language, "tracked keywords");
}

} // namespace

// The country and terms are validated before the tracker is used, so a bad argument ends the call
// with nothing searched or stored. Apple's figures, the search device and the save plan are then
// prepared once for all terms, and the loop checks the terms one by one, turning each into a line
// in the order asked.
std::string researchKeywordsTool(MCPServer& server, const json& arguments) {
    const auto country = searchableCountry(args::requiredString("country", arguments));
    const auto terms = requestedTerms(arguments);
    LumoStore& store = server.store();
    std::optional<TrackedApp> app;
    if (const auto appID = args::optionalString("app_id", arguments)) app = store.app(*appID);
    const auto notes = noteTable(arguments);
    const bool save = args::optionalBool("save", arguments) == true;

    Tracker& tracker = requireTracker(server);
    const auto apple = appleTable(tracker, terms, country, server.clock().now(), server.stopToken());
    const std::optional<int64_t> storeID = app ? app->storeID : std::nullopt;
    const auto device = tracker.engine().searchDevice(storeID, country, server.stopToken());
    const bool saving = app && save;
    // The refusals must be known before the loop picks its marks. When not saving, the empty plan
    // refuses nothing and adds no summary line.
    const auto plan =
        saving ? prepareSaving(store, *app, terms, country, arguments, server.clock().now()) : SavePlan{};

    std::vector<std::string> lines;
    std::vector<std::string> failures;
    std::optional<std::string> firstSaveError;
    std::size_t saved = 0;
    for (const auto& term : terms) {
        std::optional<KeywordCheck> check;
        try {
            check = tracker.engine().check(term, country, storeID, {}, device, server.stopToken());
        } catch (const std::exception& error) {
            // Kept in both lists: lines preserves the asked order for a mixed answer, while
            // failures tells whether every check failed. The loop then goes on, so one bad term
            // does not cost the others.
            failures.push_back(failureLine(term, error));
            lines.push_back(failures.back());
            continue;
        }
        const bool refused = plan.refusedKeys.contains(TextMatch::fold(term));
        // " [saved]" is only a prediction here. It reaches the answer after saveTerm has returned;
        // the catch below writes " [not saved]" in its place.
        const std::string mark = !saving ? "" : refused ? " [not saved]" : " [saved]";
        if (!saving || refused) {
            lines.push_back(resultLine(term, mark, *check, app, apple));
            continue;
        }
        try {
            saveTerm(store, *app, country, term, *check, notes);
            // Counted after saveTerm returns, so a save that throws is left out.
            ++saved;
            lines.push_back(resultLine(term, mark, *check, app, apple));
        } catch (const std::exception& error) {
            if (!firstSaveError) firstSaveError = error.what();
            lines.push_back(unsavedLine(resultLine(term, " [not saved]", *check, app, apple), error));
        }
    }
    // There is at least one term, so equal sizes mean that every check failed and never that
    // nothing was asked.
    if (failures.size() == terms.size()) throwNothingChecked(country, failures);
    // Needs a real save error: a run in which the rule refused every checked term has none and
    // returns normally. With one term refused and two failing to save, the call throws.
    if (firstSaveError && saved == 0) throwNothingSaved(country, *firstSaveError, lines);
    // Counted after the checks, so the summary reports the saves that really happened.
    if (!plan.flags.empty()) lines.insert(lines.begin(), summaryLine(plan, saved, terms.size()));
    return joinedLines(lines);
}

} // namespace lumo
