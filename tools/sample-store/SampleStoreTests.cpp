// Checks of the sample store as written: it holds what a real store holds after a year of checks,
// drafts and reviews, since the pictures, the benches and the window's work on it are judged by it.
#include "SampleScreenshots.h"
#include "SampleStore.h"
#include "base/SmallFile.h"
#include "base/Text.h"
#include "base/UTCDays.h"
#include "fakes/TempFolder.h"
#include "mcp/MCPServer.h"
#include "publish/VersionNumber.h"
#include "research/LocalWords.h"
#include "research/Rivals.h"
#include "screenshots/ScreenshotBrief.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/AgentActivity.h"
#include "store/AgentFamily.h"
#include "store/LumoStore.h"
#include "store/SalesRow.h"
#include "store/VisibilityRow.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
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

constexpr double sampleNow = 1'780'002'000;
constexpr double day = 86'400;

class SampleStoreCheck : public ::testing::Test {
protected:
    // Written once for all the checks: it takes seconds.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        writeSampleStore(folder_->file("Lumo.sqlite"), sampleNow);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    LumoStore store{folder_->file("Lumo.sqlite")};

    // A tool's answer from the real program's server over the store, as an agent reads it.
    static std::string callProgram(const std::string& tool, const nlohmann::json& arguments) {
        const std::string requests = folder_->file("requests.jsonl");
        std::ofstream(requests)
            << nlohmann::json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", nlohmann::json::object()}}
                   .dump()
            << "\n"
            << nlohmann::json{{"jsonrpc", "2.0"},
                              {"id", 2},
                              {"method", "tools/call"},
                              {"params", {{"name", tool}, {"arguments", arguments}}}}
                   .dump()
            << "\n";
        const std::string replies = folder_->file("replies.jsonl");
        const std::string command = "LUMO_DB='" + folder_->file("Lumo.sqlite") + "' HOME='" + folder_->file("") +
                                    "' timeout -k 5 300 '" LUMO_BINARY "' --mcp <'" + requests + "' >'" + replies +
                                    "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return "the server failed";
        const auto lines = Text::split(readSmallFile(replies).value_or(""), '\n');
        return lines.size() < 2 ? "no answer" : nlohmann::json::parse(lines[1])["result"]["content"][0]["text"];
    }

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
            // Its successor is the writer's next draft of the language, written later.
            const auto successor = std::find_if(drafts.rbegin(), drafts.rend(), [&](const Proposal& later) {
                return later.id > draft.id && later.locale == draft.locale && later.createdBy == draft.createdBy;
            });
            if (draft.status == "replaced" && successor == drafts.rend()) offences.note(where + "replaced by nothing");
            if (draft.status == "replaced" && successor != drafts.rend() && successor->createdAt <= draft.createdAt)
                offences.note(where + "replaced by #" + std::to_string(successor->id) + ", written no later");
            for (const Review& review : store.reviews(app.id, Review::proposalSubject(draft.id)))
                if (review.createdAt <= draft.createdAt) offences.note(where + "reviewed before it was written");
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

// Outside English each draft is in its own language: it passes the local-word rule the agents'
// drafts meet, and the screenshots' set-up shows its own subtitle, never the English one.
TEST_F(SampleStoreCheck, DraftsOutsideEnglishAreWrittenInTheirLanguage) {
    Offences offences;
    const TrackedApp app = *store.app(busiestApp);
    const std::vector<Proposal> drafts =
        store.proposals(busiestApp, {"draft", "approved", "rejected", "replaced", "uploaded"});
    std::set<std::string> englishSubtitles;
    for (const Proposal& draft : drafts)
        if (LocalWords::languageCode(draft.locale) == "en" && draft.listing.subtitle)
            englishSubtitles.insert(*draft.listing.subtitle);
    const auto english = LocalWords::englishTerms(store, busiestApp);
    const auto names = LocalWords::names(store, busiestApp);
    int checked = 0;
    for (const Proposal& draft : drafts) {
        const std::string language = LocalWords::languageCode(draft.locale);
        if (language == "en") continue;
        ++checked;
        std::vector<std::string> words;
        if (draft.listing.subtitle) words.push_back(*draft.listing.subtitle);
        for (const std::string& term : Text::listItems(draft.listing.keywords.value_or("")))
            words.push_back(term);
        for (const LocalWords::Flag& flag :
             LocalWords::flags(words, language, english, names, LocalWords::exceptions(store, busiestApp, language)))
            offences.note(draft.locale + " #" + std::to_string(draft.id) + ": \"" + flag.term + "\" is English");
    }
    for (const auto& language :
         ScreenshotPlanner::brief(app, {liveMainListing()}, store.proposals(busiestApp, {"draft", "approved", "uploaded"}),
                                  {"iphone"}, "framed", std::nullopt)
             .languages)
        if (language.locale != app.primaryLocale && LocalWords::languageCode(language.locale) != "en" &&
            language.subtitle && englishSubtitles.contains(*language.subtitle))
            offences.note(language.locale + ": the set-up shows the English subtitle " + *language.subtitle);
    EXPECT_TRUE(offences.none()) << offences;
    EXPECT_GT(checked, 15);
}

// A search lists apps of the searching app's own field: no rival turns up for two apps.
TEST_F(SampleStoreCheck, EachAppsSearchesListAppsOfItsOwnField) {
    std::map<int64_t, std::string> appOfRival;
    Offences offences;
    for (const TrackedApp& app : store.apps())
        for (const std::vector<KeywordCheck>& checks : checkHistories(app.id))
            for (const KeywordCheck& check : checks)
                for (const KeywordCheck::TopApp& top : check.topApps) {
                    if (top.id == app.storeID) continue;
                    const auto [listed, added] = appOfRival.emplace(top.id, app.id);
                    if (!added && listed->second != app.id)
                        offences.note(top.name + " is ahead in searches of both " + listed->second + " and " + app.id);
                }
    EXPECT_TRUE(offences.none()) << offences;
}

// A reviewer's note fits the draft it flags: "too long" only where the draft outgrows its source.
TEST_F(SampleStoreCheck, AReviewersFlagFitsTheStringItFlags) {
    int flagged = 0;
    for (const StringDraft& draft : store.stringDrafts(busiestApp))
        for (const Review& review : store.reviews(busiestApp, Review::stringSubject(draft.language, draft.key))) {
            if (review.isOK()) continue;
            ++flagged;
            if (review.note && review.note->starts_with("Too long")) {
                EXPECT_GT(Text::graphemeCount(draft.value), Text::graphemeCount(draft.key))
                    << draft.language << " " << draft.key << " \u2192 " << draft.value << ": " << *review.note;
            }
        }
    EXPECT_GT(flagged, 0);
}

// Releases, the version sent and the version in preparation tell one story: 2.5 is live, and the
// drafts uploaded since went into the version App Store Connect prepares, which waits to go live.
TEST_F(SampleStoreCheck, TheUploadedVersionIsTheOneInPreparationAfterTheLiveOne) {
    const std::vector<Release> releases = store.releases(busiestApp);
    ASSERT_FALSE(releases.empty());
    const auto newest =
        std::max_element(releases.begin(), releases.end(),
                         [](const Release& a, const Release& b) { return a.liveAt < b.liveAt; });
    EXPECT_TRUE(VersionNumber::isLower(newest->version, preparedVersion)) << newest->version;
    EXPECT_EQ(store.appSetting(busiestApp, "uploadedVersion"), preparedVersion);
    int uploadedSince = 0;
    for (const Proposal& proposal : store.proposals(busiestApp, {"uploaded"}))
        uploadedSince += proposal.decidedAt.value_or(0) > newest->liveAt;
    EXPECT_GT(uploadedSince, 0) << "no draft was uploaded after " << newest->version << " went live";
}

// App Store Connect lists every language the owner uploaded, so the languages step counts them live.
TEST_F(SampleStoreCheck, AppStoreConnectListsEveryUploadedLanguage) {
    std::set<std::string> listed;
    for (const ListingText& text : preparedListings())
        listed.insert(text.locale);
    int uploaded = 0;
    for (const Proposal& proposal : store.proposals(busiestApp, {"uploaded"})) {
        ++uploaded;
        EXPECT_TRUE(listed.contains(proposal.locale)) << proposal.locale << " was uploaded but isn't listed";
    }
    EXPECT_GT(uploaded, 2);
}

// The visibility table's countries: each one that downloads the app has people who saw it and opened
// its page.
TEST_F(SampleStoreCheck, EveryCountryThatDownloadsWasSeenAndVisited) {
    const std::string first = UTCDays::format(sampleNow - 30 * day);
    const std::string last = UTCDays::format(sampleNow - 3 * day);
    std::map<std::string, int64_t> downloads;
    for (const SalesRow& row : store.salesRows(vendorNumber, first, last))
        if (row.isAppDownload()) downloads[row.country] += row.units;
    std::map<std::string, int64_t> impressions;
    std::map<std::string, int64_t> pageViews;
    for (const VisibilityRow& row : store.visibilityRows(busiestApp, first, last)) {
        impressions[row.territory] += row.impressions;
        pageViews[row.territory] += row.pageViews;
    }
    Offences offences;
    for (const auto& [country, units] : downloads)
        if (units > 0 && (impressions[country] == 0 || pageViews[country] == 0))
            offences.note(country + ": " + std::to_string(units) + " downloads, " +
                          std::to_string(impressions[country]) + " impressions, " +
                          std::to_string(pageViews[country]) + " page views");
    EXPECT_GT(downloads.size(), 30u);
    EXPECT_TRUE(offences.none()) << offences;
}

// The main language's draft says the app misses only searches it doesn't lead at home.
TEST_F(SampleStoreCheck, TheMainDraftsReasonsSayNoLeadingSearchIsMissed) {
    const TrackedApp app = *store.app(busiestApp);
    std::map<std::string, int64_t> homeRanks;
    for (const TrackedKeyword& keyword : store.keywords(busiestApp, std::string("us"), false))
        if (const auto checks = store.recentChecks(keyword.id, 1); !checks.empty() && checks.front().rank)
            homeRanks[keyword.term] = *checks.front().rank;
    ASSERT_FALSE(homeRanks.empty());
    Offences offences;
    int drafts = 0;
    for (const Proposal& draft : store.proposals(busiestApp, {"draft"})) {
        if (draft.locale != app.primaryLocale) continue;
        ++drafts;
        for (const std::string& sentence : Text::split(draft.rationale, '.')) {
            if (sentence.find("miss") == std::string::npos) continue;
            const std::vector<std::string> parts = Text::split(sentence, '"');
            for (std::size_t quoted = 1; quoted < parts.size(); quoted += 2) {
                std::string term = parts[quoted];
                std::transform(term.begin(), term.end(), term.begin(), [](unsigned char c) { return std::tolower(c); });
                if (const auto rank = homeRanks.find(term); rank != homeRanks.end() && rank->second <= 10)
                    offences.note("\"" + term + "\" is said to be missed but ranks #" + std::to_string(rank->second));
            }
        }
    }
    EXPECT_EQ(drafts, 1);
    EXPECT_TRUE(offences.none()) << offences;
}

// An app reads the same in every search and on its App Store page: one developer, one rating, one
// count of ratings; the busiest app's are those its page in the pictures shows.
TEST_F(SampleStoreCheck, EveryAppShowsOneStandingEverywhere) {
    Offences offences;
    std::map<int64_t, KeywordCheck::TopApp> first;
    for (const TrackedApp& app : store.apps())
        for (const std::vector<KeywordCheck>& checks : checkHistories(app.id))
            for (const KeywordCheck& check : checks)
                for (const KeywordCheck::TopApp& top : check.topApps) {
                    const auto [seen, added] = first.emplace(top.id, top);
                    if (!added && (seen->second.rating != top.rating || seen->second.ratings != top.ratings ||
                                   seen->second.seller != top.seller))
                        offences.note(top.name + " shows two standings");
                }
    EXPECT_TRUE(offences.none()) << offences;
    ASSERT_TRUE(first.contains(busiestStoreID));
    const StoreStanding own = ownStanding(busiestApp);
    EXPECT_EQ(first[busiestStoreID].rating, own.rating);
    EXPECT_EQ(first[busiestStoreID].ratings, own.ratings);
    EXPECT_EQ(first[busiestStoreID].seller, own.developer);
    const std::vector<Rival> rivals = competitors();
    for (std::size_t index = 0; index < rivals.size(); ++index)
        if (first.contains(rivals[index].id))
            EXPECT_EQ(first[rivals[index].id].seller, competitorStanding(busiestApp, index).developer);
}

// Developers are named as people name their studios: no numbers, and no two competitors share one.
TEST_F(SampleStoreCheck, DevelopersReadAsNames) {
    std::map<std::string, int64_t> appOfDeveloper;
    for (const TrackedApp& app : store.apps())
        for (const std::vector<KeywordCheck>& checks : checkHistories(app.id))
            for (const KeywordCheck& check : checks)
                for (const KeywordCheck::TopApp& top : check.topApps) {
                    const std::string seller = top.seller.value_or("");
                    EXPECT_EQ(seller.find_first_of("0123456789"), std::string::npos) << seller;
                    const auto [seen, added] = appOfDeveloper.emplace(seller, top.id);
                    EXPECT_TRUE(added || seen->second == top.id || seller == ownStanding(app.id).developer)
                        << seller << " makes two competitors";
                }
    EXPECT_GT(appOfDeveloper.size(), 10u);
}

// An English listing shows in the English-speaking storefronts as at home, so its words rank there as
// they do in the US.
TEST_F(SampleStoreCheck, EnglishStorefrontsRankAsTheUSDoes) {
    std::map<std::string, std::map<std::string, int64_t>> newest; // term → country → rank
    for (const TrackedKeyword& keyword : store.keywords(busiestApp, std::nullopt, false)) {
        const auto checks = store.recentChecks(keyword.id, 1);
        if (!checks.empty() && checks.front().rank)
            newest[keyword.term][keyword.country] = *checks.front().rank;
    }
    Offences offences;
    for (const auto& [term, ranks] : newest)
        for (const char* country : {"gb", "ca", "au", "nz"}) {
            const auto us = ranks.find("us");
            const auto there = ranks.find(country);
            if (us == ranks.end() || there == ranks.end() || std::abs(there->second - us->second) > 10)
                offences.note(
                    term + " in " + country + ": #" +
                    (there == ranks.end() ? std::string("-") : std::to_string(there->second)) + " against #" +
                    (us == ranks.end() ? std::string("-") : std::to_string(us->second)) + " in the US");
        }
    EXPECT_FALSE(newest.empty());
    EXPECT_TRUE(offences.none()) << offences;
}

// Each search orders the apps its own way: the watched rivals seldom sit side by side in a row.
TEST_F(SampleStoreCheck, WatchedRivalsSitApartInMostSearches) {
    std::set<int64_t> watched;
    for (const Rival& rival : Rivals::decode(store.appSetting(busiestApp, Rivals::settingKey)))
        watched.insert(rival.id);
    ASSERT_GE(watched.size(), 2u);
    int rows = 0, together = 0;
    for (const std::vector<KeywordCheck>& checks : checkHistories(busiestApp))
        for (const KeywordCheck& check : checks) {
            std::vector<std::size_t> places;
            for (std::size_t place = 0; place < check.topApps.size(); ++place)
                if (watched.contains(check.topApps[place].id)) places.push_back(place);
            if (places.size() < 2) continue;
            ++rows;
            together += places.back() - places.front() + 1 == places.size();
        }
    ASSERT_GT(rows, 0);
    EXPECT_LT(together * 4, rows) << together << " of " << rows
                                  << " searches list the watched rivals in a block";
}

// The agents' activity reads as their servers log it: tools of the catalog, summaries and steps as
// the server writes them, apps that are tracked.
TEST_F(SampleStoreCheck, AgentActivityIsWhatTheServersLog) {
    std::set<std::string> tools;
    for (const auto& tool : MCPServer::toolCatalog())
        tools.insert(tool.name);
    const auto rows = store.agentActivity(std::nullopt, 100);
    ASSERT_GT(rows.size(), 10u);
    for (const AgentActivity& row : rows) {
        EXPECT_TRUE(tools.contains(row.tool)) << row.tool;
        EXPECT_TRUE(row.summary.starts_with(AgentActivity::label(row.tool))) << row.tool << ": " << row.summary;
        EXPECT_TRUE(row.appID && store.app(*row.appID)) << row.tool;
        EXPECT_NE(row.step, "review") << row.tool;
    }
}

// Finished screenshots are drawn from words that passed review: a language's images are ready only
// once its words are.
TEST_F(SampleStoreCheck, FinishedScreenshotsAreOfApprovedWords) {
    const ScreenshotCopy copy = ScreenshotCopy::load(busiestApp, store);
    std::set<std::string> pictured;
    for (const SampleScreenshot& shot : sampleScreenshots())
        if (const std::string folder = shot.file.begin()->string(); folder != "captures") pictured.insert(folder);
    ASSERT_GT(pictured.size(), 2u);
    for (const std::string& locale : pictured) {
        const auto set = copy.sets.find(locale);
        EXPECT_TRUE(set != copy.sets.end() && set->second.isApproved()) << locale << "'s words aren't approved";
    }
}

// The finished images show the words they were made from: the review an agent runs finds nothing to fix.
TEST_F(SampleStoreCheck, TheFinishedScreenshotsPassTheirOwnReview) {
    const std::string answer = callProgram("review_screenshots", {{"app_id", busiestApp}});
    EXPECT_TRUE(answer.starts_with("All 18 images pass.")) << answer.substr(0, 2000);
}

// A localized screenshot shows the app as it runs in that language: the screen inside the frame
// carries the language's own words, the English captures the English ones.
TEST(SampleScreenshots, TheAppsScreenInsideEachShotSpeaksItsLanguage) {
    const std::string english = sampleWords().front().themesTitle;
    for (const SampleScreenshot& shot : sampleScreenshots()) {
        const std::string folder = shot.file.begin()->string();
        const std::string locale = folder == "captures" ? std::next(shot.file.begin())->string() : folder;
        const auto words = std::find_if(sampleWords().begin(), sampleWords().end(),
                                        [&](const SampleLocaleWords& w) { return w.locale == locale; });
        ASSERT_NE(words, sampleWords().end()) << shot.file;
        EXPECT_EQ(shot.themesTitle, words->themesTitle) << shot.file;
        if (locale != sampleWords().front().locale) {
            EXPECT_NE(shot.themesTitle, english) << shot.file;
        }
    }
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
