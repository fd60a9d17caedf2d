/*
 * Checks what the model holds after the selected app changes, by storing rows for two apps,
 * picking one and reading the model back through its keywords, portfolio, pricing, ship and impact
 * parts. A load runs on workers, so a test calls settle() before it looks at the outcome. Where
 * the order of events is the point, a listener on the changed signal looks at the model at that
 * very moment, and held workers make two loads overlap. Staged values stand in for state the old
 * app left behind.
 */
#include "ModelFixture.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"

#include <QSignalSpy>

namespace lumo::testing {
namespace {

using Field = AppModel::Field;

class LoadSelectedApp : public ModelFixture {
protected:
    // A's terms are added as "alpha term", then "alpha other", and the first test expects them the
    // other way round, so a list left in the order of insertion would fail it.
    void SetUp() override {
        addApp("a", "Alpha");
        addApp("b", "Beta");
        addKeyword("a", "us", "alpha term", {5, 3});
        addKeyword("a", "us", "alpha other", {12});
        addKeyword("b", "us", "beta term", {8});
    }

    std::vector<std::string> statusTerms() {
        std::vector<std::string> terms;
        for (const KeywordStatus& status : model().keywords().statuses())
            terms.push_back(status.keyword.term);
        return terms;
    }
};

TEST_F(LoadSelectedApp, LoadsTheSelectedAppsStoredData) {
    model().setSelectedAppID("a");
    settle();
    EXPECT_EQ(statusTerms(), (std::vector<std::string>{"alpha other", "alpha term"}));
    EXPECT_FALSE(model().keywords().trend().empty());
    EXPECT_TRUE(model().portfolio().cycles().contains("a"));
}

TEST_F(LoadSelectedApp, AResultForTheAppTheOwnerLeftIsDropped) {
    model();
    // Every store read waits, so app A's load is still waiting when the owner picks B.
    holdWorkers();
    model().setSelectedAppID("a");
    // Both picks happen before release(), so A's load can only finish once A is no longer the
    // selected app.
    model().setSelectedAppID("b");
    std::vector<std::string> writtenFor;
    // Looking at every announcement catches A's data even if it shows for a moment and B's load
    // then replaces it. The listener is connected after both picks, so it doesn't record what they
    // announce themselves.
    QObject::connect(&model(), &AppModel::changed, [&](Field field) {
        if (field != Field::statuses && field != Field::cycles) return;
        for (const KeywordStatus& status : model().keywords().statuses())
            writtenFor.push_back(status.keyword.appID);
        for (const auto& [appID, cycle] : model().portfolio().cycles())
            writtenFor.push_back(appID);
    });
    release();
    settle();
    EXPECT_EQ(statusTerms(), std::vector<std::string>{"beta term"});
    EXPECT_FALSE(model().portfolio().cycles().contains("a"));
    // This loop passes on an empty list too; the check on "beta term" above is what proves that
    // B's load arrived.
    for (const std::string& appID : writtenFor)
        EXPECT_EQ(appID, "b");
}

TEST_F(LoadSelectedApp, TheNewAppIsAnnouncedOnlyOnceTheOldAppsDataIsGone) {
    model().setSelectedAppID("a");
    settle();
    ASCListing listing;
    listing.app.id = "9001";
    stage().setListing(listing);
    stage().setContext(ASCContext{});
    Proposal proposal;
    proposal.appID = "a";
    stage().setProposals({proposal});
    model().ship().setShowUploadConfirm(true);
    stage().setVisibilityLoading(true);
    // Stays empty if the selection is never announced, and an empty optional doesn't equal true,
    // so a missing signal fails the test as well.
    std::optional<bool> cleared;
    QObject::connect(&model(), &AppModel::changed, [&](Field field) {
        if (field != Field::selectedAppID) return;
        cleared = !model().listing() && !model().pricing().context() && model().keywords().proposals().empty() &&
                  !model().ship().showUploadConfirm() && !model().impact().visibilityLoading();
    });
    model().setSelectedAppID("b");
    // Checked before settle(): the old data must go and the new app be announced within
    // setSelectedAppID() itself, without waiting for a load.
    EXPECT_EQ(cleared, true);
    settle();
}

TEST_F(LoadSelectedApp, TheLoadClearsTheLastAppsVisibility) {
    model().setSelectedAppID("a");
    settle();
    stage().setVisibility(VisibilityImpact{});
    stage().setVisibilityStatus(VisibilityStatus::stopped());
    stage().setVisibilityError("The report request failed.");
    model().setSelectedAppID("b");
    settle();
    EXPECT_FALSE(model().impact().visibility());
    EXPECT_FALSE(model().impact().visibilityStatus()) << "B must not show A's report state";
    EXPECT_FALSE(model().impact().visibilityError());
}

TEST_F(LoadSelectedApp, ViewsWithoutPerAppDataLoadNothing) {
    for (const char* id : {AppModel::allApps, "vantor:product-1"}) {
        model().setSelectedAppID(id);
        // The spy starts after the pick, so the announcement of the new selection isn't counted,
        // while anything that arrives later is.
        QSignalSpy spy(&model(), &AppModel::changed);
        model().loadSelectedApp();
        settle();
        EXPECT_EQ(spy.count(), 0) << id;
    }
}

TEST_F(LoadSelectedApp, FailedReadsShowEmptyListsWithoutAMessage) {
    model().setSelectedAppID("a");
    settle();
    ASSERT_FALSE(model().keywords().statuses().empty());
    // With the tables renamed, reads that name them fail in the database. The statuses were not
    // empty just before, so the empty list below comes from the failed read.
    exec("ALTER TABLE keywords RENAME TO keywords_gone; ALTER TABLE proposals RENAME TO proposals_gone;");
    model().loadSelectedApp();
    settle();
    EXPECT_TRUE(model().keywords().statuses().empty());
    EXPECT_TRUE(model().keywords().proposals().empty());
    EXPECT_FALSE(model().message());
}

TEST_F(LoadSelectedApp, OnlyOpenDraftsAreLoaded) {
    ListingText listing;
    listing.locale = "en-US";
    listing.name = "Alpha";
    const Proposal open = server->addProposal("a", listing, "why", {}, "agent-1");
    listing.locale = "de-DE";
    const Proposal rejected = server->addProposal("a", listing, "why", {}, "agent-1");
    server->decideProposal(rejected.id, "rejected");
    model().setSelectedAppID("a");
    settle();
    // An assertion that ends the test, because the next line would index an empty list.
    ASSERT_EQ(model().keywords().proposals().size(), 1u);
    EXPECT_EQ(model().keywords().proposals()[0].id, open.id);
}

} // namespace
} // namespace lumo::testing
