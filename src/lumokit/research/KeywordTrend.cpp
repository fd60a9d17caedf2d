#include "research/KeywordTrend.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

std::string plural(int64_t count, const std::string& noun) {
    return NumberText::integer(count) + " " + noun + (count == 1 ? "" : "s");
}

// From the newest check on, the checks before the first ranked one (all of them when none is).
KeywordTrend unrankedRun(const std::vector<KeywordCheck>& checks) {
    std::size_t length = 0;
    while (length < checks.size() && !checks[length].rank)
        ++length;
    const int64_t weeks = KeywordTrend::weeksBetween(checks[length - 1], checks.front());
    return KeywordTrend::notRanked(static_cast<int64_t>(length), std::max<int64_t>(weeks, 0));
}

// From the newest check on, while each next older check is ranked within one place of the one
// before it in the run.
KeywordTrend steadyRun(const std::vector<KeywordCheck>& checks) {
    std::size_t length = 1;
    while (length < checks.size() && checks[length].rank && checks[length - 1].rank &&
           std::llabs(*checks[length].rank - *checks[length - 1].rank) <= 1)
        ++length;
    const int64_t weeks = KeywordTrend::weeksBetween(checks[length - 1], checks.front());
    return KeywordTrend::steady(*checks.front().rank, static_cast<int64_t>(length),
                                std::max<int64_t>(weeks, 0));
}

} // namespace

int64_t KeywordTrend::weeksBetween(const KeywordCheck& older, const KeywordCheck& newer) {
    return static_cast<int64_t>(std::floor((newer.checkedAt - older.checkedAt) / 86400.0 / 7.0));
}

KeywordTrend KeywordTrend::of(const std::vector<KeywordCheck>& checks) {
    if (checks.size() < 2) return tooEarly(static_cast<int64_t>(checks.size()));
    const KeywordCheck& latest = checks[0];
    const KeywordCheck& previous = checks[1];
    if (!latest.rank && previous.rank) return lost(*previous.rank);
    if (!latest.rank) return unrankedRun(checks);
    if (!previous.rank) return newlyRanked(*latest.rank);
    const int64_t delta = *previous.rank - *latest.rank;
    if (delta >= 2) return improving(*latest.rank, delta);
    if (delta <= -2) return slipping(*latest.rank, -delta);
    return steadyRun(checks);
}

std::string KeywordTrend::text() const {
    switch (kind) {
    case Kind::tooEarly:
        return checks == 0 ? "not checked yet" : plural(checks, "check") + " so far";
    case Kind::new_:
        return "new in the results";
    case Kind::lost:
        return "dropped out";
    case Kind::improving:
        return "up " + NumberText::integer(by) + " places";
    case Kind::slipping:
        return "down " + NumberText::integer(by) + " places";
    case Kind::steady:
        return weeks < 1 ? "steady for " + NumberText::integer(checks) + " checks" : "steady " + plural(weeks, "week");
    case Kind::notRanked:
        return "not in top 200 for " + NumberText::integer(checks) + " checks";
    }
    return {};
}

} // namespace lumo
