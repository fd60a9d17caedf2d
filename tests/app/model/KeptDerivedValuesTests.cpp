// The selected app's costly derived values: worked out on the worker pool once per turn in which
// their inputs changed, never by a reader on the GUI thread, and kept until the next change.
#include "ModelFixture.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ShipModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <algorithm>
#include <functional>

namespace lumo::testing {
namespace {

class KeptDerivedValues : public ModelFixture {
protected:
    void SetUp() override {
        addApp("a", "Alpha", {"us", "de"});
        addKeyword("a", "us", "budget", {12, 9}, 60);
        addKeyword("a", "de", "budget", {30}, 20);
        addKeyword("a", "us", "planner", {std::nullopt}, 35);
        model().reloadApps();
        model().setSelectedAppID("a");
        settle();
    }

    // Lets queued work start without letting any worker finish.
    void spin() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(KeptDerivedValues, ReadersNeverWorkThemOutOnTheGuiThread) {
    const std::vector<KeywordStatus> statuses = model().keywords().statuses();
    ASSERT_EQ(model().keywords().board().size(), 2u) << "the selection's load worked the board out";
    holdWorkers();
    stage().setStatuses(statuses);
    spin();
    EXPECT_TRUE(model().keywords().board().empty()) << "a first read waits for the workers";
    EXPECT_FALSE(model().keywords().audit()) << "not worked out yet, which is not \"no score\"";
    EXPECT_FALSE(model().keywords().scoreCache());
    release();
    settle();
    ASSERT_EQ(model().keywords().board().size(), 2u);
    EXPECT_EQ(model().keywords().board().front().idea, "budget");
}

TEST_F(KeptDerivedValues, WorkedOutOncePerChangeOfTheirInputsAndKeptMeanwhile) {
    const uint64_t before = model().derivedRuns();
    Proposal draft;
    draft.id = 7;
    draft.appID = "a";
    draft.locale = "de-DE";
    draft.status = "draft";
    stage().setStatuses(model().keywords().statuses());
    stage().setReviews({});
    stage().setProposals({draft});
    settle();
    // The scores and the upload plans, once each, for three writes in one turn.
    EXPECT_EQ(model().derivedRuns(), before + 2);
    for (int i = 0; i < 50; ++i) {
        model().keywords().board();
        model().keywords().audit();
        model().keywords().advice();
        model().ship().uploadPlans();
    }
    model().setMessage("Unrelated to any derived value");
    stage().setBusy("Still unrelated");
    settle();
    EXPECT_EQ(model().derivedRuns(), before + 2) << "reads and other fields work nothing out";
    stage().setStatuses({});
    settle();
    EXPECT_EQ(model().derivedRuns(), before + 3);
    EXPECT_TRUE(model().keywords().board().empty());
}

TEST_F(KeptDerivedValues, AResultForInputsThatChangedMeanwhileIsDropped) {
    std::vector<KeywordStatus> onlyBudget = model().keywords().statuses();
    std::erase_if(onlyBudget, [](const KeywordStatus& status) { return status.keyword.term != "budget"; });
    holdWorkers();
    stage().setStatuses({});
    spin(); // the empty board's run is on its way
    stage().setStatuses(onlyBudget);
    spin();
    QSignalSpy announced(&model(), &AppModel::changed);
    release();
    settle();
    const auto arrivals = std::count_if(announced.begin(), announced.end(), [](const QList<QVariant>& signal) {
        return signal.front().value<AppModel::Field>() == AppModel::Field::derivedValues;
    });
    EXPECT_EQ(arrivals, 1) << "both runs ended; only the newer one's values arrive";
    ASSERT_EQ(model().keywords().board().size(), 1u);
    EXPECT_EQ(model().keywords().board().front().idea, "budget");
}

TEST_F(KeptDerivedValues, OfTheAppsOnlyTheSelectedAppsEntryDropsThem) {
    ASSERT_TRUE(model().keywords().scoreCache());
    std::vector<TrackedApp> apps = model().portfolio().apps();
    TrackedApp other;
    other.id = "b";
    other.name = "Beta";
    apps.push_back(other);
    stage().setApps(apps);
    EXPECT_TRUE(model().keywords().scoreCache()) << "another app's entry changed";

    apps.front().primaryLocale = "de-DE";
    stage().setApps(apps);
    EXPECT_FALSE(model().keywords().scoreCache()) << "the audit reads the selected app's main language";
    settle();
    EXPECT_TRUE(model().keywords().audit()) << "worked out again";
}

TEST_F(KeptDerivedValues, TheUploadPlansWaitForAListingAndAnApp) {
    ASSERT_TRUE(model().ship().uploadPlans());
    EXPECT_FALSE(model().ship().uploadPlans()->text) << "no listing, nothing to plan against";
    EXPECT_FALSE(model().ship().uploadPlans()->shots);
    EXPECT_FALSE(model().ship().uploadPlans()->sendsScreenshots(true));
    const uint64_t runs = model().derivedRuns();
    model().setSelectedAppID(AppModel::allApps);
    EXPECT_FALSE(model().ship().uploadPlans()) << "dropped with the selection at once";
    settle();
    EXPECT_FALSE(model().ship().uploadPlans()) << "the all-apps view has nothing to plan";
    EXPECT_EQ(model().derivedRuns(), runs);
    model().setSelectedAppID("a");
    settle();
    EXPECT_TRUE(model().ship().uploadPlans());
}

// The scores and the upload plans read fields of several concerns (keywords, pricing, ship, the
// portfolio) and the model's own listing: a write in any of them drops the kept value at once, and
// it is worked out anew.
TEST_F(KeptDerivedValues, AWriteInEveryConcernTheyReadDropsThemAndTheyComeBack) {
    struct Write {
        const char* what;
        bool dropsScores;
        bool dropsPlans;
        std::function<void()> write;
    };
    ASCListing listing;
    listing.app.id = "a";
    SavedPricePlan plan;
    plan.productID = "coins";
    Proposal draft;
    draft.id = 7;
    draft.appID = "a";
    draft.locale = "de-DE";
    draft.status = "draft";
    PurchaseDraft purchaseText;
    purchaseText.id = 3;
    purchaseText.appID = "a";
    const std::vector<Write> writes{
        {"keyword statuses", true, false, [&] { stage().setStatuses(model().keywords().statuses()); }},
        {"listing drafts", true, true, [&] { stage().setProposals({draft}); }},
        {"reviews", true, false, [&] { stage().setReviews({}); }},
        {"the listing", true, true, [&] { stage().setListing(listing); }},
        {"saved prices", false, true, [&] { stage().setSavedPrices({{"p1", plan}}); }},
        {"purchase drafts", false, true, [&] { stage().setPurchaseDrafts({purchaseText}); }},
        {"the selected app's entry", true, true, [&] {
             std::vector<TrackedApp> apps = model().portfolio().apps();
             apps.front().primaryLocale = apps.front().primaryLocale == "de-DE" ? "en-US" : "de-DE";
             stage().setApps(apps);
         }},
    };
    for (const Write& write : writes) {
        ASSERT_TRUE(model().keywords().scoreCache() && model().ship().uploadPlans()) << write.what;
        write.write();
        EXPECT_EQ(!model().keywords().scoreCache(), write.dropsScores) << write.what;
        EXPECT_EQ(!model().ship().uploadPlans(), write.dropsPlans) << write.what;
        settle();
        EXPECT_TRUE(model().keywords().audit()) << write.what << ": the scores are worked out again";
        EXPECT_TRUE(model().ship().uploadPlans()) << write.what << ": the plans are worked out again";
    }
}

} // namespace
} // namespace lumo::testing
