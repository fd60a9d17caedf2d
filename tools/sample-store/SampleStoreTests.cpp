// Checks of the sample store as written: it holds what a real store holds after a year of checks,
// drafts and reviews, since the pictures, the benches and the window's work on it are judged by it.
#include "SampleStore.h"
#include "fakes/TempFolder.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/AgentFamily.h"
#include "store/LumoStore.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace lumo::sample {
namespace {

using testing::TempFolder;

// What a check found wrong: how many, and the first few to read.
class Offences {
public:
    void note(std::string offence) {
        if (++count_ <= 5) first_.push_back(std::move(offence));
    }
    bool none() const { return count_ == 0; }
    friend std::ostream& operator<<(std::ostream& out, const Offences& offences) {
        out << offences.count_ << " offences, the first:";
        for (const std::string& offence : offences.first_)
            out << "\n  " << offence;
        return out;
    }

private:
    int count_ = 0;
    std::vector<std::string> first_;
};

class SampleStoreCheck : public ::testing::Test {
protected:
    // Written once for all the checks: it takes seconds.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        writeSampleStore(folder_->file("Lumo.sqlite"), 1'780'002'000);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    LumoStore store{folder_->file("Lumo.sqlite")};

    // Every check of every keyword of the app, each keyword's oldest first.
    std::vector<std::vector<KeywordCheck>> checkHistories(const std::string& appID) {
        std::vector<std::vector<KeywordCheck>> histories;
        for (const TrackedKeyword& keyword : store.keywords(appID, std::nullopt, false)) {
            std::vector<KeywordCheck> checks = store.recentChecks(keyword.id, 1000);
            std::reverse(checks.begin(), checks.end());
            histories.push_back(std::move(checks));
        }
        return histories;
    }

    // Whether a draft's stored reviews approve it: an independent ok and no objection standing.
    bool approvedByItsReviews(const std::string& subject, const std::string& writer,
                              const std::string& appID = busiestApp) {
        std::vector<std::string> oks;
        for (const Review& review : store.reviews(appID, subject)) {
            if (!review.isOK()) return false;
            oks.push_back(review.reviewer);
        }
        return AgentFamily::isIndependent(writer, oks, AgentFamily::overrides(store));
    }

private:
    static inline std::unique_ptr<TempFolder> folder_;
};

TEST_F(SampleStoreCheck, ChecksFindTheAppOnlyAmongTheirResults) {
    Offences offences;
    int deepRanks = 0;
    for (const TrackedApp& app : store.apps())
        for (const std::vector<KeywordCheck>& checks : checkHistories(app.id))
            for (size_t i = 0; i < checks.size(); ++i) {
                const KeywordCheck& check = checks[i];
                if (!check.rank) continue;
                const std::string where = app.id + " " + check.country + " " + check.term + " #" +
                                          std::to_string(*check.rank) + ": ";
                if (!app.storeID) offences.note(where + "found without the app's store id");
                if (*check.rank < 1 || *check.rank > check.resultCount) offences.note(where + "outside the results");
                deepRanks += *check.rank > 150;
                // A keyword leaves the results, or enters them, from their end.
                for (const size_t next : {i - 1, i + 1})
                    if (next < checks.size() && !checks[next].rank && *check.rank <= 150)
                        offences.note(where + "next to a week not found");
            }
    EXPECT_TRUE(offences.none()) << offences;
    EXPECT_GT(deepRanks, 0) << "no rank past #150, though each search gives 200 results";
}

TEST_F(SampleStoreCheck, TopAppsHoldTheAppWhereItRanksAmongThem) {
    Offences offences;
    int shown = 0;
    for (const TrackedApp& app : store.apps())
        for (const std::vector<KeywordCheck>& checks : checkHistories(app.id))
            for (const KeywordCheck& check : checks) {
                if (check.topApps.empty()) continue;
                const std::string where = app.id + " " + check.country + " " + check.term + ": ";
                std::vector<int64_t> ids;
                for (const KeywordCheck::TopApp& top : check.topApps)
                    ids.push_back(top.id);
                std::sort(ids.begin(), ids.end());
                if (ids.size() != 10 || std::adjacent_find(ids.begin(), ids.end()) != ids.end())
                    offences.note(where + "not ten different apps");
                const auto own = std::find_if(check.topApps.begin(), check.topApps.end(),
                                              [&](const auto& top) { return top.id == app.storeID; });
                const int64_t listedAt = own == check.topApps.end() ? 0 : own - check.topApps.begin() + 1;
                const int64_t rankedAt = check.rank && *check.rank <= 10 ? *check.rank : 0;
                if (listedAt != rankedAt)
                    offences.note(where + "ranked " + std::to_string(rankedAt) + ", listed " + std::to_string(listedAt));
                shown += listedAt > 0 && own->name == app.name;
            }
    EXPECT_TRUE(offences.none()) << offences;
    EXPECT_GT(shown, 0);
}

TEST_F(SampleStoreCheck, ReviewsApproveDraftsByTheRuleWithTheAgentsFamiliesKnown) {
    std::map<std::string, std::string> families = AgentFamily::overrides(store);
    EXPECT_EQ(families["Lumo Claude Code"], "anthropic");
    EXPECT_EQ(families["Lumo Codex"], "openai");
    const TrackedApp app = *store.app(busiestApp);
    std::map<std::string, int> statuses;
    for (const Proposal& draft : store.proposals(busiestApp, {"draft", "approved"})) {
        if (draft.locale == app.primaryLocale) continue;
        ++statuses[draft.status];
        EXPECT_EQ(draft.status == "approved",
                  approvedByItsReviews(Review::proposalSubject(draft.id), draft.createdBy))
            << draft.locale;
    }
    EXPECT_GT(statuses["approved"], 0);
    EXPECT_GT(statuses["draft"], 0);
    for (const PurchaseDraft& draft : store.purchaseDrafts(busiestApp, {"draft", "approved"}))
        EXPECT_EQ(draft.status == "approved", approvedByItsReviews(draft.reviewSubject(), draft.createdBy))
            << draft.locale;
    for (const auto& [locale, set] : ScreenshotCopy::load(busiestApp, store).sets)
        EXPECT_EQ(set.isApproved(),
                  approvedByItsReviews(ScreenshotCopy::reviewSubject(locale, set.version), set.author))
            << locale;
}

// What the owner uploaded outside the main language went through an independent review first, and
// a replaced draft has its writer's newer draft of the language in its place.
TEST_F(SampleStoreCheck, UploadedDraftsWereReviewedAndReplacedOnesHaveASuccessor) {
    Offences offences;
    std::map<std::string, int> statuses;
    for (const TrackedApp& app : store.apps()) {
        const std::vector<Proposal> drafts =
            store.proposals(app.id, {"draft", "approved", "rejected", "replaced", "uploaded"});
        for (const Proposal& draft : drafts) {
            const std::string where = app.id + " " + draft.locale + " #" + std::to_string(draft.id) + ": ";
            ++statuses[draft.status];
            if (draft.status == "uploaded" && draft.locale != app.primaryLocale &&
                !approvedByItsReviews(Review::proposalSubject(draft.id), draft.createdBy, app.id))
                offences.note(where + "uploaded without an independent review");
            const bool succeeded = std::any_of(drafts.begin(), drafts.end(), [&](const Proposal& later) {
                return later.id > draft.id && later.locale == draft.locale &&
                       later.createdBy == draft.createdBy;
            });
            if (draft.status == "replaced" && !succeeded) offences.note(where + "replaced by nothing");
        }
    }
    EXPECT_TRUE(offences.none()) << offences;
    EXPECT_GT(statuses["uploaded"], 0);
    EXPECT_GT(statuses["replaced"], 0);
}

TEST_F(SampleStoreCheck, TheTopTenCountDriftsWithoutLeaps) {
    const std::vector<TrendPoint> trend = store.rankTrend(busiestApp);
    ASSERT_GT(trend.size(), 40u);
    for (size_t i = 1; i < trend.size(); ++i)
        EXPECT_LE(std::abs(trend[i].top10 - trend[i - 1].top10), trend[i].checked / 20)
            << "from " << trend[i - 1].top10 << " to " << trend[i].top10 << " in the top 10";
    EXPECT_GT(trend.back().top10, trend.front().top10) << "the app climbed over the year";
}

TEST_F(SampleStoreCheck, KeywordsNearTheTopAreNotAllInTheTopTenAndCrossItWeekByWeek) {
    // The busiest app's last six weeks of checks: which keywords rank in the top 10 each week, and
    // how many rank in the top 20.
    struct Week {
        std::set<int64_t> top10;
        int top20 = 0;
    };
    std::map<double, Week> weeks;
    for (const TrackedKeyword& keyword : store.keywords(busiestApp, std::nullopt, false))
        for (const KeywordCheck& check : store.recentChecks(keyword.id, 6)) {
            Week& week = weeks[check.checkedAt];
            if (check.rank && *check.rank <= 10) week.top10.insert(keyword.id);
            week.top20 += check.rank && *check.rank <= 20;
        }
    ASSERT_EQ(weeks.size(), 6u);
    std::set<size_t> counts;
    const Week* before = nullptr;
    for (const auto& [time, week] : weeks) {
        const int top10 = static_cast<int>(week.top10.size());
        counts.insert(week.top10.size());
        EXPECT_LE(top10 * 5, week.top20 * 4)
            << top10 << " of the " << week.top20
            << " keywords in the top 20 are in the top 10: a fifth should be outside";
        if (before) {
            EXPECT_TRUE(week.top10 != before->top10) << "no keyword crossed into or out of the top 10";
        }
        before = &week;
    }
    EXPECT_GT(counts.size(), 1u) << "the top-10 count stands still at " << *counts.begin();
}

} // namespace
} // namespace lumo::sample

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    tzset();
    // The screenshots' text needs Qt's fonts, and no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
