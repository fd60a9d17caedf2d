#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "base/LocalCalendar.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// One check as the trend needs it: when, which row, whose, and whether it stood at rank 10 or better.
struct TrendCheck {
    double time;
    int64_t id;
    uint32_t keyword; // dense index of the keyword within this computation
    bool top10;
};

// Gathers the checks from inside the engine, as an aggregate over the query's rows: an app's history
// runs to hundreds of thousands of checks, and handing them over row by row through the interface
// costs twice the query itself.
class TrendCollector {
public:
    static constexpr const char* function = "lumo_trend_check";

    explicit TrendCollector(SQLite& db) : db_(db.handle()) {
        sqlite3_create_function_v2(db_, function, 4, SQLITE_UTF8, this, nullptr, &step, &finish, nullptr);
    }
    ~TrendCollector() {
        sqlite3_create_function_v2(db_, function, 4, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    TrendCollector(const TrendCollector&) = delete;
    TrendCollector& operator=(const TrendCollector&) = delete;

    std::deque<TrendCheck> checks; // chunked, so a long history is never moved while it is read
    size_t keywordCount() const { return indexOfKeyword_.size(); }

private:
    // Arguments: keyword id, check time, rank (NULL when the check has none), row id.
    static void step(sqlite3_context* context, int, sqlite3_value** values) noexcept {
        auto* collector = static_cast<TrendCollector*>(sqlite3_user_data(context));
        try {
            const auto index = collector->indexOfKeyword_.try_emplace(
                sqlite3_value_int64(values[0]), static_cast<uint32_t>(collector->indexOfKeyword_.size()));
            // A rank that is no number (NULL, or text written by something else) is no rank.
            const int rankType = sqlite3_value_type(values[2]);
            const bool ranked = rankType == SQLITE_INTEGER || rankType == SQLITE_FLOAT;
            collector->checks.push_back({sqlite3_value_double(values[1]), sqlite3_value_int64(values[3]),
                                         index.first->second,
                                         ranked && sqlite3_value_int64(values[2]) <= 10});
        } catch (...) {
            sqlite3_result_error_nomem(context);
        }
    }
    static void finish(sqlite3_context* context) noexcept { sqlite3_result_null(context); }

    sqlite3* db_;
    std::unordered_map<int64_t, uint32_t> indexOfKeyword_;
};

// The checks of an app's active keywords, oldest first; of equal times the later written comes later,
// so a keyword's state is that of its newest check as the board and the history see it.
std::vector<TrendCheck> checksInTimeOrder(SQLite& db, const std::string& appID, size_t& keywordCount) {
    TrendCollector collector(db);
    db.query(std::string("SELECT ") + TrendCollector::function +
                 "(c.keyword_id, c.checked_at, c.rank, c.id) FROM checks c JOIN keywords kw ON kw.id=c.keyword_id\n"
                 "WHERE kw.app_id=? AND kw.active=1",
             {appID});
    keywordCount = collector.keywordCount();
    // Sorted here rather than by the engine, whose sorter spills a long result to disk.
    std::vector<TrendCheck> checks(collector.checks.begin(), collector.checks.end());
    std::sort(checks.begin(), checks.end(), [](const TrendCheck& a, const TrendCheck& b) {
        return a.time != b.time ? a.time < b.time : a.id < b.id;
    });
    return checks;
}

} // namespace

std::vector<TrendPoint> LumoStore::rankTrend(const std::string& appID) {
    size_t keywordCount = 0;
    std::vector<TrendCheck> checks;
    {
        std::lock_guard lock(mutex_);
        checks = checksInTimeOrder(*db_, appID, keywordCount);
    }
    // Each keyword's latest state: -1 not checked yet, 0 checked outside the top 10, 1 in the top 10.
    std::vector<int8_t> latest(keywordCount, -1);
    int64_t top10 = 0, checked = 0;
    const LocalCalendar calendar;
    std::vector<TrendPoint> points;
    double nextDayStart = 0; // the end of the newest point's day
    for (const auto& check : checks) {
        int8_t& state = latest[check.keyword];
        if (state < 0) ++checked;
        top10 += static_cast<int64_t>(check.top10) - static_cast<int64_t>(state == 1);
        state = check.top10 ? 1 : 0;
        // Checks come oldest first, so a day's point is always the newest one.
        if (points.empty() || check.time >= nextDayStart) {
            points.push_back({calendar.startOfDay(check.time), 0, 0});
            nextDayStart = calendar.startOfNextDay(check.time);
        }
        points.back().top10 = top10;
        points.back().checked = checked;
    }
    return points;
}

} // namespace lumo
