// The history of the keyword whose detail is open: its recent checks and Apple's popularity weeks.
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

constexpr int64_t keywordHistoryChecks = 26;

} // namespace

QCoro::Task<KeywordsModel::KeywordHistory> KeywordsModel::keywordHistory(TrackedKeyword keyword) {
    LumoStore* store = &ctx_.store;
    // The keyword stays in this frame; the worker reads it by reference while the frame waits.
    // A history that can't be read shows as none; opening the keyword again reads it again.
    KeywordHistory history = co_await ctx_.workers.run([store, &keyword] {
        KeywordHistory read;
        read.checks = readOrEmpty<decltype(read.checks)>(
            [&] { return store->recentChecks(keyword.id, keywordHistoryChecks); });
        read.apple = readOrEmpty<decltype(read.apple)>(
            [&] { return store->adsPopularityHistory(keyword.country, keyword.term); });
        return read;
    });
    co_return history;
}

} // namespace lumo
