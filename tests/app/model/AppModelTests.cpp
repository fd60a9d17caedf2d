/*
 * Checks the rules by which the model's fields are written: when a write is announced, what a new
 * selection empties, and which writes throw derived values away. Tests write through the model's
 * own setters or through stage(), which reaches fields the public model only shows, and read back
 * through the model and its parts. Announcements are counted with a spy on the one changed signal,
 * which carries the field's name. Where work runs in the background, settle() has to come before
 * the check.
 */
#include "ModelFixture.h"
#include "app/model/AppTextModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/Step.h"
#include "app/model/sync/VantorSync.h"

#include <QSignalSpy>

namespace lumo::testing {
namespace {

using Field = AppModel::Field;

// One signal serves all fields, so a bare spy.count() would mix them. This counts only the
// emissions whose first argument is `field`.
int countOf(const QSignalSpy& spy, Field field) {
    int count = 0;
    for (const QList<QVariant>& call : spy)
        if (call.at(0).value<Field>() == field) ++count;
    return count;
}

class AppModelFields : public ModelFixture {};

TEST_F(AppModelFields, AFreshModelStartsEmptyWithTheStoredFollowSetting) {
    // Written before the model is made, as the setting is read while it is built.
    defaults->setValue("followAgents", true);
    AppModel& fresh = makeModel();
    EXPECT_FALSE(fresh.portfolio().appsFilter());
    EXPECT_EQ(fresh.step(), Step::overview);
    EXPECT_EQ(fresh.portfolio().sidebarQuery(), "");
    EXPECT_EQ(fresh.portfolio().revision(), 0);
    EXPECT_TRUE(fresh.portfolio().followAgents());
    EXPECT_FALSE(fresh.selectedAppID());
}

TEST_F(AppModelFields, AnEqualWriteIsStoredSilentlyAndADifferentOneAnnounced) {
    // The spy starts before the first write: "Saved." differs from the empty message and is
    // announced, and the same text again is not.
    QSignalSpy spy(&model(), &AppModel::changed);
    model().setMessage("Saved.");
    model().setMessage("Saved.");
    model().setSidebarQuery("chess");
    EXPECT_EQ(countOf(spy, Field::message), 1);
    EXPECT_EQ(countOf(spy, Field::sidebarQuery), 1);
    // Values without equality always announce.
    stage().setContext(std::nullopt);
    stage().setContext(std::nullopt);
    EXPECT_EQ(countOf(spy, Field::context), 2);
}

TEST_F(AppModelFields, ReselectingTheSameAppChangesNothing) {
    addApp("a", "Alpha");
    model().setSelectedAppID("a");
    // The selection's own loading has to be over before the listing is put in, or it could replace
    // it.
    settle();
    stage().setListing(ASCListing{});
    QSignalSpy spy(&model(), &AppModel::changed);
    const uint64_t generation = model().selectionGeneration();
    model().setSelectedAppID("a");
    EXPECT_TRUE(model().listing());
    EXPECT_EQ(model().selectionGeneration(), generation);
    EXPECT_EQ(spy.count(), 0);
    model().setSelectedAppID(std::nullopt);
    model().setSelectedAppID(std::nullopt);
    // Up by one, not two: the first write leaves "a" and is a new selection, the second finds
    // nothing selected already.
    EXPECT_EQ(model().selectionGeneration(), generation + 1);
}

// Each field is given something first, so that an empty one afterwards means it was emptied. There
// is no settle() after the selection: the old app's data must be gone when the setter returns,
// before anything of the new app has loaded.
TEST_F(AppModelFields, ANewSelectionEmptiesTheOldAppsDataAtOnce) {
    stage().setListing(ASCListing{});
    stage().setContext(ASCContext{});
    stage().setProposals({Proposal{}});
    stage().setPurchaseDrafts({PurchaseDraft{}});
    stage().setSavedPrices({{"p1", SavedPricePlan{}}});
    stage().setPricePlans({{"p1", {{"us", "point-1"}}}});
    model().ship().setShowUploadConfirm(true);
    // Asking for the cache to fill it is enough to make it exist, without a score in it.
    stage().scoreCacheForFilling();
    model().setSelectedAppID("b");
    EXPECT_FALSE(model().listing());
    EXPECT_FALSE(model().pricing().context());
    EXPECT_TRUE(model().keywords().proposals().empty());
    EXPECT_TRUE(model().pricing().purchaseDrafts().empty());
    EXPECT_TRUE(model().pricing().savedPrices().empty());
    EXPECT_TRUE(model().pricing().pricePlans().empty());
    EXPECT_FALSE(model().ship().showUploadConfirm());
    EXPECT_FALSE(model().keywords().scoreCache());
}

TEST_F(AppModelFields, WritesOfTheCachesInputsDropTheScoreCache) {
    // Most of these write back the value that is already there, so the cache has to go on an equal
    // write too. It is filled anew before each one, or only the first would prove anything.
    const std::vector<std::function<void()>> writes{
        [&] { stage().setProposals(model().keywords().proposals()); },
        [&] { stage().setStatuses(model().keywords().statuses()); },
        [&] { stage().setListing(std::nullopt); },
        [&] { stage().setReviews(model().keywords().reviews()); },
    };
    for (const auto& write : writes) {
        stage().scoreCacheForFilling();
        write();
        EXPECT_FALSE(model().keywords().scoreCache());
    }
    // The counterpart: string drafts are no input of the scores, so writing them leaves the cache
    // in place.
    stage().scoreCacheForFilling();
    stage().setStringDrafts({});
    EXPECT_TRUE(model().keywords().scoreCache());
}

TEST_F(AppModelFields, ReviewsRebuildThePassedStringDrafts) {
    StringDraft draft;
    draft.language = "de";
    draft.key = "Done";
    draft.value = "Fertig";
    draft.createdBy = "writer";
    stage().setStringDrafts({draft});
    EXPECT_TRUE(model().appText().passedStringDrafts().empty());
    Review own{};
    // The subject joins language and key, "de" and "Done", and so points at the draft above. A
    // review whose subject differs in either would not reach it.
    own.subject = "string:de|Done";
    own.verdict = "ok";
    own.reviewer = "writer";
    Review other = own;
    other.reviewer = "reviewer";
    // The reviewer is the draft's own writer, so the "ok" doesn't count; only one from somebody
    // else passes the draft.
    stage().setReviews({own});
    EXPECT_TRUE(model().appText().passedStringDrafts().empty());
    QSignalSpy spy(&model(), &AppModel::changed);
    stage().setReviews({own, other});
    ASSERT_EQ(model().appText().passedStringDrafts().size(), 1u);
    // The index is rebuilt on every write of the reviews, also an equal one.
    stage().setReviews({own, other});
    EXPECT_EQ(countOf(spy, Field::stringReviewIndex), 2);
}

TEST_F(AppModelFields, EveryWriteOfFollowAgentsIsKeptInTheUserDefaults) {
    // False is also what a missing setting would read as, so contains() is asked here and not the
    // value.
    model().setFollowAgents(false);
    EXPECT_TRUE(defaults->contains("followAgents"));
    model().setFollowAgents(true);
    EXPECT_TRUE(defaults->value("followAgents").toBool());
}

TEST_F(AppModelFields, AProgressNoteOfAnotherRunLeavesBusyAlone) {
    const QUuid run = QUuid::createUuid();
    stage().setShotRun(run);
    stage().setBusy("Uploading to App Store Connect…");
    // The note carries an id that isn't the current run's. A late note of an earlier upload would
    // otherwise overwrite the text of the one now running.
    model().ship().progressNote("Uploading 3 of 9…", QUuid::createUuid());
    settle();
    EXPECT_EQ(model().busy(), "Uploading to App Store Connect…");
    model().ship().progressNote("Uploading 3 of 9…", run);
    settle();
    EXPECT_EQ(model().busy(), "Uploading 3 of 9…");
}

TEST_F(AppModelFields, OnlyVantorIdsNameAProduct) {
    addApp("a", "Alpha");
    model().reloadApps();
    settle();
    VantorProducts::Product frame;
    frame.id = "p1";
    frame.slug = "frame";
    frame.name = "Photo Frame";
    frame.type = "app";
    model().vantor().setStateForTesting(true, std::nullopt, {frame});
    // One row for the tracked app and one for the workspace's product, which share no id and so
    // are not joined.
    ASSERT_EQ(model().sidebarEntries().size(), 2u); // the tracked app has a sidebar entry of its own
    model().setSelectedAppID("a");
    EXPECT_FALSE(model().selectedProduct());
    model().setSelectedAppID("vantor:frame");
    ASSERT_TRUE(model().selectedProduct());
    EXPECT_EQ(model().selectedProduct()->name, "Photo Frame");
    // "p1" is the product's id, but the part after "vantor:" is compared with the slug, here
    // "frame".
    model().setSelectedAppID("vantor:p1");
    EXPECT_FALSE(model().selectedProduct()); // no such product in the workspace
}

TEST(Steps, RawValuesRoundTripAndUnknownTextsNameNoStep) {
    for (const Step step : Steps::all)
        EXPECT_EQ(Steps::named(Steps::rawValue(step)), step);
    // Names are compared exactly: the capital letter alone makes this no step, so a caller has to
    // be ready for an empty result.
    EXPECT_FALSE(Steps::named("Overview"));
    EXPECT_FALSE(Steps::named("settings"));
}

} // namespace
} // namespace lumo::testing
