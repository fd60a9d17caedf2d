#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>

#include "base/LocalCalendar.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// The latest rank of every keyword seen so far, with the two counts kept up to date as ranks change.
class LatestRanks {
public:
    void set(int64_t keywordID, std::optional<int64_t> rank) {
        const auto [entry, added] = ranks_.try_emplace(keywordID, rank);
        if (!added) {
            if (isTop10(entry->second)) --top10_;
            entry->second = rank;
        }
        if (isTop10(rank)) ++top10_;
    }
    int64_t top10() const { return top10_; }
    int64_t checked() const { return static_cast<int64_t>(ranks_.size()); }

private:
    static bool isTop10(std::optional<int64_t> rank) { return rank && *rank <= 10; }

    std::unordered_map<int64_t, std::optional<int64_t>> ranks_;
    int64_t top10_ = 0;
};

} // namespace

std::vector<LumoStore::TrendPoint> LumoStore::rankTrend(const std::string& appID) {
    struct Check {
        double time;
        int64_t keywordID;
        int64_t rank;      // noRank when the check has none
        uint64_t sequence; // the engine's order, which decides between checks of the same time
    };
    constexpr int64_t noRank = std::numeric_limits<int64_t>::min();
    // Chunked, so that a long history is never moved while it is read.
    std::deque<Check> checks;
    {
        std::lock_guard lock(mutex_);
        // Read in index order and sorted here: the engine's sorter spills a long result to disk.
        db_->forEach("SELECT c.keyword_id k, c.checked_at t, c.rank r FROM checks c JOIN keywords kw ON "
                     "kw.id=c.keyword_id\nWHERE kw.app_id=? AND kw.active=1",
                     {appID}, [&](const SQLite::Row& row) {
                         checks.push_back({row.doubleValue("t").value_or(0), row.intValue("k").value_or(0),
                                           row.intValue("r").value_or(noRank), checks.size()});
                     });
    }
    std::sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) {
        return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
    });

    const LocalCalendar calendar;
    LatestRanks latest;
    std::vector<TrendPoint> points;
    double nextDayStart = 0; // the end of the newest point's day
    for (const auto& check : checks) {
        latest.set(check.keywordID, check.rank == noRank ? std::nullopt : std::optional<int64_t>(check.rank));
        // Checks come oldest first, so a day's point is always the newest one.
        if (points.empty() || check.time >= nextDayStart) {
            points.push_back({calendar.startOfDay(check.time), 0, 0});
            nextDayStart = calendar.startOfNextDay(check.time);
        }
        points.back().top10 = latest.top10();
        points.back().checked = latest.checked();
    }
    return points;
}

} // namespace lumo
