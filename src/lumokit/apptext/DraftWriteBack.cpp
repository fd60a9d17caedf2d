/*
 * Writes agents' drafts into an app's strings and reports on each one. writeDrafts reopens the
 * strings, has draftProblem refuse drafts that no longer fit them, writes the others in one call
 * and reads them back with isWrittenIn, so success is judged by what the strings hold and not by
 * the write call returning. The sources map ties each draft to the state it was made against and
 * is consulted both before and after the write. Removing a stored draft is a separate step, left
 * to removeWrittenStringDrafts.
 */
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/AppTextWriteReport.h"
#include "apptext/NormalizedPath.h"
#include "apptext/StringCatalog.h"
#include "base/Text.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

constexpr const char* needsFreshCheck =
    "This draft needs a fresh source check. Ask your agent to submit it again.";
constexpr const char* differentSource =
    "This draft belongs to a different source. Ask your agent for a new draft.";
constexpr const char* couldNotVerify = "Couldn't verify this write. The draft is still here.";

std::vector<std::string> languagesWith(const std::vector<StringDraft>& drafts,
                                       const std::vector<std::string>& more) {
    // The set drops duplicates and sorts: drafts in "fr" and "de" with "fr" and "ja" in `more`
    // give de, fr, ja.
    std::set<std::string> languages(more.begin(), more.end());
    for (const auto& draft : drafts)
        languages.insert(draft.language);
    return {languages.begin(), languages.end()};
}

const AppTextDraftSource* snapshotOf(const StringDraft& draft,
                                     const std::map<std::string, AppTextDraftSource>& sources) {
    const auto found = sources.find(AppTextDraftSource::settingKey(draft.language, draft.key));
    return found == sources.end() ? nullptr : &found->second;
}

// Why the draft may not be written into the freshly read strings, or none.
std::optional<std::string> draftProblem(const AppStrings& fresh, const StringDraft& draft,
                                        const AppTextDraftSource* snapshot) {
    // The checks run in order and the first failure is the one reported. The snapshot must be
    // known to exist before the later checks use it.
    if (auto reason = fresh.lockReason(draft.key, draft.language)) return reason;
    if (snapshot == nullptr) return needsFreshCheck;
    if (normalizedPath(fresh.path()) != snapshot->path || fresh.sourceLanguage() != snapshot->sourceLanguage)
        return differentSource;
    const auto entry = fresh.entry(draft.key, draft.language);
    if (!entry || entry->source != snapshot->source) return StringCatalog::sourceChangedReason;
    // The snapshot vouches for one exact wording, so a draft whose value or back translation
    // differs from it has to be submitted again.
    if (draft.value != snapshot->value || draft.backTranslation != snapshot->backTranslation)
        return needsFreshCheck;
    if (Text::trimmed(draft.backTranslation.value_or("")).empty())
        return "The English meaning is missing. Ask your agent to add it.";
    if (const auto problems = StringCatalog::translationProblem(entry->source, draft.value);
        !problems.empty())
        return Text::joined(problems, "; ");
    return std::nullopt;
}

// The draft reads back from the strings exactly as it was written.
bool isWrittenIn(const AppStrings& strings, const StringDraft& draft, const AppTextDraftSource& snapshot) {
    const auto translation = strings.translation(draft.key, draft.language);
    const auto entry = strings.entry(draft.key, draft.language);
    // The right value in another state doesn't count as written, nor does one whose source text
    // changed meanwhile.
    return translation && translation->value == draft.value && translation->state == "translated" && entry &&
           entry->source == snapshot.source;
}

} // namespace

// Each draft gets one result: a reason, or none when it was written. Refused drafts come first in
// the report, then the attempted ones.
AppTextWriteReport AppStrings::writeDrafts(const std::vector<StringDraft>& drafts,
                                           const std::map<std::string, AppTextDraftSource>& sources,
                                           const std::string& appID, std::stop_token stop) const {
    // The strings are opened anew because this object may be older than what is stored now.
    const auto fresh = AppStringsSource::open(path(), appID, languagesWith(drafts, languages()), true, stop);

    // Language by language in ascending order, each language's drafts in the order given.
    std::vector<const StringDraft*> ordered;
    for (const auto& draft : drafts)
        ordered.push_back(&draft);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const StringDraft* a, const StringDraft* b) { return a->language < b->language; });

    AppTextWriteReport report{fresh, {}};
    std::vector<const StringDraft*> toWrite;
    for (const StringDraft* draft : ordered) {
        if (auto problem = draftProblem(*fresh, *draft, snapshotOf(*draft, sources)))
            report.results.push_back({draft->language, draft->key, std::move(problem)});
        else
            toWrite.push_back(draft);
    }
    if (toWrite.empty()) return report;

    Translations translations;
    // Of two drafts for the same language and key, the later one wins; if their values differ, the
    // earlier one fails the check after the write.
    for (const StringDraft* draft : toWrite)
        translations[draft->language][draft->key] = draft->value;
    std::optional<std::string> failure;
    try {
        report.catalog = fresh->writeTranslations(translations, stop);
    } catch (const std::exception& error) {
        failure = error.what();
        // Part of a project write may have landed before the failure: what reads back was written.
        try {
            report.catalog =
                AppStringsSource::open(path(), appID, languagesWith(drafts, fresh->languages()), true, stop);
        } catch (const std::exception&) {
            // With nothing to read back, the report falls back to the strings opened before the
            // write, and each attempted draft carries the write's error, not the reopening's.
            report.catalog = fresh;
            for (const StringDraft* draft : toWrite)
                report.results.push_back({draft->language, draft->key, failure});
            return report;
        }
    }
    for (const StringDraft* draft : toWrite) {
        // The snapshot can't be null here, since draftProblem refuses a draft without one.
        const bool verified = isWrittenIn(*report.catalog, *draft, *snapshotOf(*draft, sources));
        // A draft that reads back counts as written even when the write threw. If "de" landed
        // before "fr" failed, "de" gets no error and "fr" gets the write's message.
        report.results.push_back(
            {draft->language, draft->key,
             verified ? std::nullopt : std::optional<std::string>(failure.value_or(couldNotVerify))});
    }
    return report;
}

bool removeWrittenStringDrafts(LumoStore& store, const std::string& appID, const StringDraft& draft) {
    // Comparing and deleting in one transaction keeps a draft that was submitted again in the
    // meantime: it differs from the written one, so nothing is removed and the result is false.
    return store.transaction([&] {
        // The one stored draft of the key: an app may hold thousands of the language.
        if (store.stringDraft(appID, draft.language, draft.key) != draft) return false;
        store.deleteStringDrafts(appID, draft.language, {draft.key});
        // Deleting a setting takes no time stamp.
        store.setAppSetting(appID, AppTextDraftSource::settingKey(draft.language, draft.key), std::nullopt,
                            0);
        return true;
    });
}

} // namespace lumo
