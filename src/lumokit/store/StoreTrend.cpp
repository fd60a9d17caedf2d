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
    std::lock_guard lock(mutex_);
    const LocalCalendar calendar;
    LatestRanks latest;
    std::vector<TrendPoint> points;
    double dayStart = 0, nextDayStart = 0; // the local day of the previous row, reused while rows stay in it
    db_->forEach("SELECT c.keyword_id k, c.checked_at t, c.rank r FROM checks c JOIN keywords kw ON kw.id=c.keyword_id\n"
                 "WHERE kw.app_id=? AND kw.active=1 ORDER BY c.checked_at",
                 {appID}, [&](const SQLite::Row& row) {
                     const double time = row.doubleValue("t").value_or(0);
                     latest.set(row.intValue("k").value_or(0), row.intValue("r"));
                     if (points.empty() || time < dayStart || time >= nextDayStart) {
                         dayStart = calendar.startOfDay(time);
                         nextDayStart = calendar.startOfNextDay(time);
                     }
                     // Rows come oldest first, so a day's point is always the last one.
                     if (points.empty() || points.back().day != dayStart) points.push_back({dayStart, 0, 0});
                     points.back().top10 = latest.top10();
                     points.back().checked = latest.checked();
                 });
    return points;
}

} // namespace lumo
