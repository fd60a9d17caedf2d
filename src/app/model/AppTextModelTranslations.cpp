// Writing the reviewed string drafts into the app's String Catalog or Xcode project, and discarding
// a language's drafts. The write itself (a fresh read under the project's lock, the checks, one
// atomic write merged into what is on disk, and the verification) belongs to the string source;
// the model chooses the drafts and their snapshots, removes exactly the drafts that were written
// unchanged, and reports. The store work is finished for the app written into even when the owner
// selected another app meanwhile; only the selected app's fields are left alone then.
#include "app/model/AppTextModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PlaceNames.h"
#include "app/model/runtime/WorkerPool.h"
#include "apptext/AppStrings.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/AppTextWriteReport.h"
#include "base/LocaleData.h"
#include "store/LumoStore.h"
#include "store/SQLite.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace lumo {

namespace {

constexpr const char* changedWhileWriting = "This draft changed while writing. The new draft is still here.";

// The snapshot of each draft the store holds, by setting key; an unreadable one is left out.
std::map<std::string, AppTextDraftSource> draftSnapshots(LumoStore& store, const std::string& appID,
                                                         const std::vector<StringDraft>& drafts) {
    std::map<std::string, AppTextDraftSource> sources;
    for (const StringDraft& draft : drafts) {
        std::string key = AppTextDraftSource::settingKey(draft.language, draft.key);
        const std::optional<std::string> stored = store.appSetting(appID, key);
        if (!stored) continue;
        if (auto source = AppTextDraftSource::decode(*stored))
            sources.emplace(std::move(key), std::move(*source));
    }
    return sources;
}

// What removing the written drafts came to; `failure` ends the write on the first failing call.
struct DraftRemoval {
    int64_t written = 0;
    std::vector<AppTextWriteResult> changed;
    std::optional<std::string> failure;
};

// One draft's removal as a savepoint of the batch's transaction: a removal that fails leaves its
// draft, reviews and snapshot all in place, while the removals before it stay done.
bool removeWholly(LumoStore& store, const std::string& appID, const StringDraft& draft) {
    store.withConnection([](SQLite& db) { db.exec("SAVEPOINT draft_removal"); });
    try {
        const bool removed = removeWrittenStringDrafts(store, appID, draft);
        store.withConnection([](SQLite& db) { db.exec("RELEASE draft_removal"); });
        return removed;
    } catch (...) {
        store.withConnection([](SQLite& db) { db.exec("ROLLBACK TO draft_removal; RELEASE draft_removal"); });
        throw;
    }
}

DraftRemoval removeWrittenDrafts(LumoStore& store, const std::string& appID,
                                 const std::vector<StringDraft>& drafts,
                                 const std::vector<AppTextWriteResult>& results) {
    DraftRemoval removal;
    // One transaction for all of them: a commit per draft costs more than the write itself for
    // thousands. What was removed before a failing call stays removed.
    store.transaction([&] {
        try {
            for (const AppTextWriteResult& result : results) {
                if (!result.written()) continue;
                const auto draft =
                    std::find_if(drafts.begin(), drafts.end(), [&](const StringDraft& candidate) {
                        return candidate.language == result.language && candidate.key == result.key;
                    });
                if (draft != drafts.end() && removeWholly(store, appID, *draft))
                    ++removal.written;
                else if (draft != drafts.end() && !store.stringDraft(appID, draft->language, draft->key))
                    ++removal.written; // discarded meanwhile: its translation is written, no draft is left
                else
                    removal.changed.push_back({result.language, result.key, changedWhileWriting});
            }
        } catch (const std::exception& error) {
            removal.failure = error.what();
        }
    });
    return removal;
}

std::string writtenMessage(int64_t written, const std::string& fileName, size_t problems) {
    std::string message = "Wrote " + LocaleData::groupedInteger(written) + " translation" +
                          (written == 1 ? "" : "s") + " into " + fileName + ".";
    if (written >= 1) message += " Build the app in Xcode to include them.";
    if (problems > 0) message += " " + std::to_string(problems) + " kept for you to check below.";
    return message;
}

} // namespace

QCoro::Task<> AppTextModel::writeTranslations() {
    if (!ctx_.selectedAppID || !catalog() || ctx_.busy || passedStringDrafts().empty()) co_return;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const uint64_t load = catalogLoad_;
    const std::shared_ptr<const AppStrings> source = catalog();
    const std::vector<StringDraft> drafts = passedStringDrafts();
    const std::string fileName = std::filesystem::path(source->path()).filename().string();
    LumoStore* store = &ctx_.store;
    ctx_.setBusy(source->isProjectExport() ? "Importing translations into your Xcode project…"
                                           : "Writing translations…");
    setStringWriteProblems({});

    std::optional<std::string> failure;
    try {
        const auto snapshots = co_await ctx_.workers.run(
            [store, &appID, &drafts] { return draftSnapshots(*store, appID, drafts); });
        // The token is taken on the worker, as for the export: a quit ends the import's tool.
        const std::stop_source* quit = &ctx_.quit;
        AppTextWriteReport report =
            co_await ctx_.workers.runLong([&source, &drafts, &snapshots, &appID, quit] {
                return source->writeDrafts(drafts, snapshots, appID, quit->get_token());
            });
        std::vector<AppTextWriteResult> problems;
        for (const AppTextWriteResult& result : report.results)
            if (!result.written()) problems.push_back(result);
        if (ticket.current()) {
            // A source the owner chose meanwhile is being loaded in its place: the written one stays out.
            if (load == catalogLoad_) setCatalog(report.catalog);
            setStringWriteProblems(problems);
        }
        DraftRemoval removal = co_await ctx_.workers.run([store, &appID, &drafts, &report] {
            return removeWrittenDrafts(*store, appID, drafts, report.results);
        });
        problems.insert(problems.end(), removal.changed.begin(), removal.changed.end());
        if (ticket.current()) setStringWriteProblems(problems);
        if (removal.failure) throw std::runtime_error(*removal.failure);
        ctx_.setMessage(writtenMessage(removal.written, fileName, problems.size()));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) ctx_.setMessage("Couldn't write the translations: " + *failure);
    ctx_.setBusy(std::nullopt);

    auto reloaded = co_await ctx_.workers.run([store, &appID] {
        try {
            return store->stringDrafts(appID);
        } catch (const std::exception&) {
            return std::vector<StringDraft>{};
        }
    });
    if (ticket.current()) setStringDrafts(std::move(reloaded));
}

QCoro::Task<> AppTextModel::deleteStringDrafts(std::string language) {
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    std::vector<std::string> keys;
    for (const StringDraft& draft : stringDrafts())
        if (draft.language == language) keys.push_back(draft.key);
    LumoStore* store = &ctx_.store;
    const std::optional<std::string> failure = co_await ctx_.workers.run([store, &appID, &language, &keys] {
        try {
            store->deleteStringDrafts(appID, language, keys);
            return std::optional<std::string>();
        } catch (const std::exception& error) {
            return std::optional<std::string>(error.what());
        }
    });
    if (!ticket.current()) co_return;
    // The drafts stay; saying so keeps a failed discard from passing for a done one.
    if (failure)
        ctx_.setMessage("Couldn't discard the " + PlaceNames::languageName(language) + " drafts. " +
                        *failure);
    co_await loadStringCatalog();
}

} // namespace lumo
