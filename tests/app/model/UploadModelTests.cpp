/*
 * Runs uploads of one app, Alpha, against a scripted App Store Connect and a store on disk, and
 * checks what was sent, marked, recorded and said. Approved drafts and saved price plans become an
 * upload plan; a run checks them again, sends the steps in order, then marks the drafts, settles
 * the price plans and removes its record. Tests put state into the store through the server handle
 * or straight into the model through stage(), so the two can differ on purpose. upload() only
 * begins a run: settle() lets it finish, while holdWorkers() and release() open a gap in which
 * something else can change. A record left in the store without a running upload is treated as a
 * stopped run, which the last tests cover.
 */
#include "ListingFixture.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/ship/UploadRun.h"
#include "base/Base64.h"
#include "base/ISO8601.h"
#include "base/NumberText.h"
#include "publish/UploadRunLock.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <regex>

namespace lumo::testing {
namespace {

using nlohmann::json;

// The id is the base64url form of a small JSON object, so it differs by territory alone: the JPN
// id encodes {"p":"10001","s":"coins","t":"JPN"}. The "s" value stays "coins" even where a test
// uses the point for gems or pro, so ids can't be used to tell products apart.
std::string pointOf(const std::string& territory) {
    return base64URLEncode(json{{"s", "coins"}, {"t", territory}, {"p", "10001"}}.dump());
}

// The currency is USD whatever the territory, so the 160 used for Japan is a bare number and not
// yen. The amount after the customer price is 70% of it: 0.99 gives 0.693.
CurrentPrice manualPrice(const std::string& territory, double customer) {
    return {territory, "USD", {pointOf(territory), territory, customer, customer * 0.7}, true};
}

// The product name doubles as the reference name. The maps of saved prices and price plans are
// keyed by the id ("p1"), while plan steps and recorded price changes carry the product ("coins").
ASCPurchase purchaseNamed(const std::string& id, const std::string& product, const std::string& kind = "CONSUMABLE") {
    ASCPurchase purchase;
    purchase.id = id;
    purchase.productID = product;
    purchase.referenceName = product;
    purchase.kind = kind;
    return purchase;
}

// A manual-price schedule page: each territory's price in force, with its point and currency.
json schedulePage(const std::vector<CurrentPrice>& prices) {
    // One price becomes one entry in "data" and two in "included". They are joined by id: the
    // entry's relationships name the point and the territory, and the amount and currency are
    // found only in the included resources. An empty list still gives a well-formed page with two
    // empty arrays, which stands for a schedule without manual prices.
    json page = {{"data", json::array()}, {"included", json::array()}};
    for (const CurrentPrice& price : prices) {
        page["data"].push_back({{"type", "inAppPurchasePrices"},
                                {"id", "price-" + price.territory},
                                {"attributes", json::object()},
                                {"relationships",
                                 {{"inAppPurchasePricePoint", {{"data", {{"type", "inAppPurchasePricePoints"}, {"id", price.point.id}}}}},
                                  {"territory", {{"data", {{"type", "territories"}, {"id", price.territory}}}}}}}});
        // The customer price follows the argument, but the proceeds are a fixed 0.7, so no test
        // should compare proceeds read back from this page with those of manualPrice.
        page["included"].push_back(FakeAppStoreConnect::resource(
            "inAppPurchasePricePoints", price.point.id,
            {{"customerPrice", NumberText::decimal(price.point.customerPrice)}, {"proceeds", "0.7"}}));
        page["included"].push_back(FakeAppStoreConnect::resource("territories", price.territory, {{"currency", "USD"}}));
    }
    return page;
}

// Alpha loaded with an English keywords draft and a French name and description draft approved:
// three listing edits.
class UploadModel : public ListingModel {
protected:
    // Drafts are approved and the edit routes scripted before the app is selected, because
    // selecting it loads the listing and the drafts. Pass false when a test needs no drafts or has
    // approved its own; with true, the ids in english and french are overwritten.
    void loadAlpha(bool withDrafts = true) {
        connect();
        scriptAlphaListing();
        if (withDrafts) {
            english = approve("en-US", [](ListingText& text) { text.keywords = "plan,budget,save"; });
            french = approve("fr-FR", [](ListingText& text) {
                text.name = "Alpha Plan";
                text.description = "Un plan";
            });
        }
        // The three routes match the three edits: English keywords patch an existing version text,
        // the French name patches an existing app info text, and the French description has to be
        // posted because there is no French version text yet.
        api.acceptEdit("PATCH", "/v1/appStoreVersionLocalizations/vl-en");
        api.acceptEdit("PATCH", "/v1/appInfoLocalizations/ai-fr");
        api.acceptEdit("POST", "/v1/appStoreVersionLocalizations");
        model().setSelectedAppID("a");
        settle();
        // A failed ASSERT leaves only this helper, not the test that called it, so a test may go
        // on to report further failures after this one.
        ASSERT_TRUE(model().listing());
    }
    // Writes the draft and its approval straight to the store, past the model. A model that has
    // already loaded the app doesn't hold the new draft until it loads again, so call this before
    // loadAlpha() selects the app.
    template <typename Edit> int64_t approve(const std::string& locale, Edit edit, const std::string& appID = "a") {
        ListingText text;
        text.locale = locale;
        edit(text);
        const Proposal proposal = server->addProposal(appID, text, "Better words.", {}, "agent");
        server->decideProposal(proposal.id, "approved");
        return proposal.id;
    }
    // Reads the store and not the model's copy, so it shows what was really written. The id must
    // belong to a stored proposal, since the result is dereferenced unchecked.
    std::string status(int64_t proposalID) { return server->proposal(proposalID)->status; }
    std::optional<std::string> setting(const std::string& key) { return server->appSetting("a", key); }
    // The run refused before anything was stored or sent.
    void expectRefusedBeforeSending(const std::string& message) {
        // edits() counts from the start of the test, so this check fits only tests in which
        // nothing has been sent before.
        EXPECT_EQ(model().message(), message);
        EXPECT_EQ(edits(), 0);
        EXPECT_FALSE(setting("uploadRun"));
        EXPECT_FALSE(model().busy());
    }
    // Whatever isn't a GET counts as an edit, refused requests included. The count is never reset:
    // a test that has already sent something must compare with an earlier value.
    int edits() const {
        int count = 0;
        for (const RecordedRequest& request : api.requests()) count += request.method != "GET";
        return count;
    }
    // Coins (p1) with a saved plan moving Japan off the US base price: one price step.
    void planCoinsPrices() {
        // The plan goes into the model and into the store, since a run works from the first and
        // settles the second. The scripted page repeats the 0.99 USA price the plan was made from,
        // so a reread before sending finds nothing changed. Tests that need another answer script
        // the manualPrices route again after this call.
        ASCContext context;
        context.purchases = {purchaseNamed("p1", "coins")};
        stage().setContext(context);
        const SavedPricePlan plan = SavedPricePlan::make("coins", {{"JPN", pointOf("JPN")}}, {manualPrice("USA", 0.99)},
                                                         1'700'000'000, false, std::nullopt);
        stage().setSavedPrices({{"p1", plan}});
        stage().setPricePlans({{"p1", plan.chosen}});
        savePlan("a", "p1", plan.toJSON().dump());
        api.document("/v1/inAppPurchasePriceSchedules/p1/automaticPrices", {{"data", json::array()}});
        api.document("/v1/inAppPurchasePriceSchedules/p1/manualPrices", schedulePage({manualPrice("USA", 0.99)}));
        api.acceptEdit("POST", "/v1/inAppPurchasePriceSchedules");
    }

    // Proposal ids, 0 until a draft is approved. Check a status only after the matching id has
    // been set, because status() needs a stored proposal.
    int64_t english = 0;
    int64_t french = 0;
};

TEST_F(UploadModel, ThePlanIsMadeOnlyForTheSelectedAppsOwnListingAndDrafts) {
    loadAlpha();
    // Two drafts give three steps, because the French name and the French description belong to
    // different App Store Connect resources and need a request each.
    const std::optional<UploadPlan> plan = model().ship().uploadPlan(model().pricing().currentPricePlans());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->steps.size(), 3u);
    EXPECT_TRUE(plan->blockers.empty());

    std::vector<Proposal> mixed = model().keywords().proposals();
    // Only one of the two drafts is moved to another app. The whole plan is withheld, not just
    // that draft's step, so a mixed state can't be sent in part.
    mixed.front().appID = "b";
    stage().setProposals(mixed);
    EXPECT_FALSE(model().ship().uploadPlan({})) << "a draft of another app";

    ASCListing beta = *model().listing();
    // Everything but the app id is still Alpha's, which shows that the id alone decides whether
    // the listing belongs to the selected app.
    beta.app.id = "9002";
    stage().setListing(beta);
    EXPECT_FALSE(model().ship().uploadPlan({})) << "a listing of another app";
    stage().setListing(std::nullopt);
    EXPECT_FALSE(model().ship().uploadPlan({}));
}

// The plan the footer shows is worked out on the workers and follows its inputs.
TEST_F(UploadModel, TheKeptPlanIsTheSelectedAppsPlanUntilAnInputChanges) {
    loadAlpha();
    settle();
    ASSERT_TRUE(model().ship().uploadPlans());
    ASSERT_TRUE(model().ship().uploadPlans()->text);
    EXPECT_EQ(model().ship().uploadPlans()->text->steps.size(), 3u);
    // The result has two levels. Right after the change the outer value is empty, as the kept plan
    // no longer fits its inputs. Once the workers finish, the outer value is back and its inner
    // text plan is empty, because these drafts give no plan.
    std::vector<Proposal> mixed = model().keywords().proposals();
    mixed.front().appID = "b";
    stage().setProposals(mixed);
    EXPECT_FALSE(model().ship().uploadPlans()) << "not shown for drafts it was not made from";
    settle();
    ASSERT_TRUE(model().ship().uploadPlans());
    EXPECT_FALSE(model().ship().uploadPlans()->text) << "a draft of another app";
}

TEST_F(UploadModel, PurchaseTextsAndPricesJoinThePlanInOrder) {
    loadAlpha(false);
    PurchaseDraft draft;
    draft.appID = "a";
    draft.purchaseID = "p1";
    draft.productID = "coins";
    draft.locale = "en-US";
    draft.name = "Coins";
    draft.status = "approved";
    stage().setPurchaseDrafts({draft});
    // Without a purchase context the draft's product can't be looked up. The plan is still made,
    // but it carries a blocker, so the owner sees why the text is missing. Only the last blocker
    // is checked, leaving room for others before it.
    ASSERT_FALSE(model().pricing().context());
    std::optional<UploadPlan> plan = model().ship().uploadPlan({});
    ASSERT_TRUE(plan);
    ASSERT_FALSE(plan->blockers.empty());
    EXPECT_EQ(plan->blockers.back(), "Couldn't read in-app purchases from App Store Connect, so their text can't be planned.");

    stage().setPurchaseDrafts({});
    ASCContext context;
    // Gems come first here on purpose: the plan below must put p1 before p2, so its order can't
    // come from this list. "gone" is saved but not listed, which leaves two of the three saved
    // plans.
    context.purchases = {purchaseNamed("p2", "gems"), purchaseNamed("p1", "coins")};
    stage().setContext(context);
    const auto planFor = [](const std::string& product) {
        return SavedPricePlan::make(product, {{"JPN", pointOf("JPN")}}, {manualPrice("USA", 0.99)}, 1'700'000'000, false,
                                    std::nullopt);
    };
    stage().setSavedPrices({{"p2", planFor("gems")}, {"p1", planFor("coins")}, {"gone", planFor("old")}});
    const auto current = model().pricing().currentPricePlans();
    EXPECT_EQ(current.size(), 2u) << "a purchase App Store Connect no longer lists has no plan";
    plan = model().ship().uploadPlan(current);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->steps.size(), 2u);
    EXPECT_EQ(plan->steps[0].product, "coins") << "by purchase id";
    EXPECT_EQ(plan->steps[1].product, "gems");
    // Step ids count from 0 across the plan, so the second step has id 1.
    EXPECT_EQ(plan->steps[1].id, 1);
}

TEST_F(UploadModel, TheRereadBringsEachPlanUpToDateTheWayItsKindNeeds) {
    loadAlpha(false);
    ASCContext context;
    context.purchases = {purchaseNamed("p1", "coins"), purchaseNamed("s1", "pro", "SUBSCRIPTION")};
    stage().setContext(context);
    // Coins starts with a price map and pro without one. The reread has to drop that map, as it
    // was worked out from the old 0.99 USA price, which Apple now lists as 1.99.
    SavedPricePlan coins = SavedPricePlan::make("coins", {{"JPN", pointOf("JPN")}}, {manualPrice("USA", 0.99)},
                                                1'700'000'000, false, std::map<std::string, double>{{"JPN", 160}});
    SavedPricePlan pro = SavedPricePlan::make("pro", {{"JPN", pointOf("JPN")}}, {manualPrice("JPN", 300)},
                                              1'700'000'000, true, std::nullopt);
    stage().setSavedPrices({{"p1", coins}, {"s1", pro}});
    api.document("/v1/inAppPurchasePriceSchedules/p1/automaticPrices", {{"data", json::array()}});
    api.document("/v1/inAppPurchasePriceSchedules/p1/manualPrices", schedulePage({manualPrice("USA", 1.99)}));
    api.document("/v1/subscriptions/s1/prices", {{"data", json::array()}});
    // Moves the clock on before the reread, so the readAt expected below is the time of the reread
    // and not the time of the setup.
    advance(3600);

    std::optional<std::map<std::string, SavedPricePlan>> reread;
    // The model and the result are passed as arguments and not captured. The lambda is a temporary
    // that is gone after this statement, while its coroutine may still be suspended; captures
    // would dangle, but parameters live in the coroutine's frame. Both references outlive the
    // settle() that lets it finish.
    [](AppModel& model, auto& out) -> QCoro::Task<> {
        out = co_await model.ship().rereadPricePlans();
    }(model(), reread);
    settle();
    ASSERT_TRUE(reread);
    const SavedPricePlan& newCoins = reread->at("p1");
    EXPECT_EQ(newCoins.readAt, schedule.now());
    EXPECT_EQ(newCoins.current.size(), 1u);
    EXPECT_EQ(newCoins.current[0].point.customerPrice, 1.99);
    EXPECT_FALSE(newCoins.prices);
    EXPECT_FALSE(newCoins.live);
    const SavedPricePlan& newPro = reread->at("s1");
    // A subscription keeps its time and its planned-from prices, and the fresh answer goes into
    // live. An empty list there means the prices were read and there were none, unlike the unset
    // live of coins.
    EXPECT_EQ(newPro.readAt, pro.readAt);
    EXPECT_EQ(newPro.current, pro.current);
    EXPECT_EQ(newPro.live, std::vector<CurrentPrice>{});

    // Without a connection there is nothing to reread from, and the plans come back as they are.
    // The reset makes sure that the value compared below is from this second call.
    stage().setAsc(nullptr);
    reread.reset();
    [](AppModel& model, auto& out) -> QCoro::Task<> {
        out = co_await model.ship().rereadPricePlans();
    }(model(), reread);
    settle();
    EXPECT_EQ(reread, model().pricing().currentPricePlans());
}

TEST_F(UploadModel, AWholeRunSendsMarksAndReports) {
    loadAlpha();
    model().ship().upload();
    settle();
    EXPECT_EQ(model().message(),
              "Uploaded 3 changes. Submit the version for review in App Store Connect when it's ready.");
    EXPECT_EQ(status(english), "uploaded");
    EXPECT_EQ(status(french), "uploaded");
    EXPECT_EQ(setting("uploadedVersion"), "2.0");
    EXPECT_FALSE(setting("uploadRun"));
    EXPECT_FALSE(model().busy());
    EXPECT_FALSE(model().ship().uploadingAppID());
    EXPECT_TRUE(model().keywords().proposals().empty()) << "the app was reloaded";

    // Nothing left: a second run refuses silently.
    model().setMessage(std::nullopt);
    // The first run has already sent edits, so the second is judged by the count not growing.
    const int sent = edits();
    model().ship().upload();
    settle();
    EXPECT_EQ(edits(), sent);
    EXPECT_FALSE(model().message());
}

// A run cut off by quitting is known later only by the record it writes as it starts.
TEST_F(UploadModel, ARunRecordsItsStartAndHoldsItsMarkerWhileItSends) {
    schedule.stepWallClock(0.75); // the record keeps whole seconds
    loadAlpha();
    const double started = schedule.now();
    std::optional<std::string> record;
    bool held = false;
    // The slot runs inside the model's own change signal, so it sees the store in the middle of
    // the run, which a check after settle() can't. Once a record has been caught, later progress
    // signals are ignored, so the values are those of the first step.
    QObject::connect(&model(), &AppModel::changed, &model(), [&](AppModel::Field field) {
        if (field != AppModel::Field::uploadProgress || !model().ship().uploadProgress() || record) return;
        record = setting("uploadRun");
        held = UploadRunLock::isHeld(server->path(), "a");
    });
    model().ship().upload();
    settle();
    ASSERT_TRUE(record) << "written before the first step goes out";
    EXPECT_EQ(*record, ISO8601::format(started));
    EXPECT_TRUE(std::regex_match(*record, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << *record;
    // The clock was moved by 0.75 seconds, and the text form has no fraction. Parsing it therefore
    // gives the start rounded down: a start at 100.75 would come back as 100.
    EXPECT_EQ(ISO8601::parse(*record), std::floor(started));
    EXPECT_TRUE(held);
    EXPECT_FALSE(setting("uploadRun"));
    EXPECT_FALSE(UploadRunLock::isHeld(server->path(), "a")) << "let go once the record is gone";
}

TEST_F(UploadModel, TheRunReportsEachStepBeforeItGoesOutAndClearsItsProgressAtTheEnd) {
    loadAlpha();
    std::vector<std::optional<UploadProgress>> heard;
    QObject::connect(&model(), &AppModel::changed, &model(), [this, &heard](AppModel::Field field) {
        if (field == AppModel::Field::uploadProgress) heard.push_back(model().ship().uploadProgress());
    });
    model().ship().upload();
    settle();
    ASSERT_GE(heard.size(), 2u);
    // The first report has none of the three steps done. A report comes before its step goes out,
    // so the highest count heard is 2 and not 3, and the end shows as cleared progress.
    EXPECT_EQ(heard.front(), (UploadProgress{0, 3, {}}));
    EXPECT_FALSE(heard.back()) << "no progress once the sending ended";
    std::vector<size_t> done;
    for (const auto& progress : heard)
        if (progress) done.push_back(progress->done);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), 2u) << "the last step was heard before it went out";
}

TEST_F(UploadModel, ARunRefusedPartWayKeepsTheUnsentLocaleApprovedAndAResumeSendsTheRest) {
    loadAlpha();
    // Replaces the accepting answer that loadAlpha() scripted for this route, so it has to come
    // after that call. Only the last of the three steps fails.
    api.on("POST", "/v1/appStoreVersionLocalizations",
           FakeAppStoreConnect::refusal(409, "ENTITY_ERROR.ATTRIBUTE.INVALID", "The locale is taken."));
    // English keywords, the French name, then the French version texts, which Apple refuses.
    ASSERT_EQ(model().ship().uploadPlan({})->steps.size(), 3u);
    model().ship().upload();
    settle();
    ASSERT_TRUE(model().message());
    const std::string& message = *model().message();
    EXPECT_TRUE(message.starts_with("Sent 2 of 3. Stopped at fr-FR (Add language: description): ")) << message;
    EXPECT_TRUE(message.ends_with("The locale is taken.")) << message;
    // One draft can need several requests, and it counts as uploaded only when all of them went
    // through. Marking it after the name alone would lose the description, since an uploaded draft
    // isn't planned again.
    EXPECT_EQ(status(french), "approved") << "its name went out, its version texts did not";
    EXPECT_EQ(status(english), "uploaded");
    EXPECT_FALSE(setting("uploadRun")) << "a run that reaches its end removes its record";

    // Apple now holds the French name; only the refused edit is left.
    api.list("/v1/appInfos/info1/appInfoLocalizations",
             {FakeAppStoreConnect::resource("appInfoLocalizations", "ai-en",
                                            {{"locale", "en-US"}, {"name", "Alpha"}, {"subtitle", "Plan"}}),
              FakeAppStoreConnect::resource("appInfoLocalizations", "ai-fr", {{"locale", "fr-FR"}, {"name", "Alpha Plan"}})},
             50);
    api.acceptEdit("POST", "/v1/appStoreVersionLocalizations");
    model().loadSelectedApp();
    settle();
    // The reload compares the French draft with what Apple now holds: the name matches and drops
    // out, which leaves the description. The English draft was marked in the first run and adds
    // nothing.
    ASSERT_EQ(model().ship().uploadPlan({})->steps.size(), 1u);
    model().ship().upload();
    settle();
    EXPECT_EQ(status(french), "uploaded");
    EXPECT_EQ(status(english), "uploaded");
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Uploaded ")) << *model().message();
}

TEST_F(UploadModel, ARunGoesOnWithItsSnapshotWhenTheOwnerSelectsAnotherApp) {
    loadAlpha();
    planCoinsPrices();
    // Holding the workers puts the change of selection between the start of the run and its price
    // read. Without the hold the run might be past its checks before the selection moves.
    holdWorkers();
    model().ship().upload();
    model().setSelectedAppID("b");
    release();
    settle();
    // The drafts changed with the selection while the prices were read: nothing was sent.
    expectRefusedBeforeSending("The selected app or its drafts changed. Check the upload plan again.");

    // Once under way, the run finishes for Alpha on its snapshot.
    model().setSelectedAppID("a");
    settle();
    holdWorkers();
    model().ship().upload();
    model().setSelectedAppID("b");
    release();
    settle();
    // The three changes reported are the listing edits alone; the price step staged for the first
    // attempt isn't among them. The model shows another app by now, so both marks have to come
    // from what the run took along at its start.
    EXPECT_EQ(status(english), "uploaded");
    EXPECT_EQ(status(french), "uploaded");
    EXPECT_EQ(model().message(),
              "Uploaded 3 changes. Submit the version for review in App Store Connect when it's ready.");
    EXPECT_FALSE(model().ship().uploadingAppID());
    EXPECT_FALSE(setting("uploadRun"));
    EXPECT_EQ(model().selectedAppID(), "b");
}

// The owner's two sequences during a run: the French draft moved back; the English one moved back,
// its keywords edited and approved again. The window takes none of it while the run checks or
// sends, so what is marked "uploaded" is what went out.
TEST_F(UploadModel, NoDraftOfTheUploadingAppIsDecidedUntilTheRunEnds) {
    loadAlpha();
    // Whether the decision was refused with its reason, right as it was asked.
    const auto refused = [this](const std::function<void()>& decide) {
        // Clearing the message first keeps an earlier refusal from being counted again. The
        // message is read right after the call, without settle(), so the refusal has to be
        // immediate.
        model().setMessage(std::nullopt);
        decide();
        return model().message() ==
               "The upload to App Store Connect is still sending this app's drafts, so the "
               "draft stays as it is. Decide again once the upload has finished.";
    };
    int refusals = 0;
    // Two decisions are tried here, once the uploading app is set, and a third below while the
    // workers are held, which makes the three refusals expected.
    QObject::connect(&model(), &AppModel::changed, &model(), [&](AppModel::Field field) {
        if (field != AppModel::Field::uploadingAppID || !model().ship().uploadingAppID()) return;
        const Proposal taken = *server->proposal(english);
        ListingText edited = taken.listing;
        edited.keywords = "plan,budget,goal";
        refusals += refused([&] { model().moveBackToDraft(taken); });
        refusals += refused([&] { model().decideProposal(taken, true, edited); });
    });
    holdWorkers();
    model().ship().upload();
    EXPECT_TRUE(model().ship().uploadRuns("a")) << "while the run checks";
    refusals += refused([this] { model().moveBackToDraft(*server->proposal(french)); });
    release();
    settle();
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(model().message(),
              "Uploaded 3 changes. Submit the version for review in App Store Connect when it's ready.");
    EXPECT_EQ(status(french), "uploaded");
    EXPECT_EQ(status(english), "uploaded");
    // The goal keywords were offered with the refused approval. The saved words still being there
    // shows that the refusal also kept the edit out of the store.
    EXPECT_EQ(server->proposal(english)->listing.keywords, "plan,budget,save");
    EXPECT_FALSE(model().ship().uploadRuns("a"));
}

// Another writer (an agent's server) may still change a draft while the run sends it.
TEST_F(UploadModel, ADraftChangedWhileTheRunSendsKeepsItsStatus) {
    loadAlpha();
    std::atomic<bool> changed = false;
    api.on("PATCH", "/v1/appStoreVersionLocalizations/vl-en",
           [this, &changed](const RecordedRequest& request) {
               // The English keywords are the first step, so both drafts change while later steps
               // are still to go. The exchange makes the change happen once, even if the route is
               // called again.
               if (!changed.exchange(true)) {
                   server->decideProposal(french, "draft");
                   server->decideProposal(english, "draft");
                   ListingText edited = server->proposal(english)->listing;
                   edited.keywords = "plan,budget,goal";
                   // This draft ends up approved again with other words. Its status alone would
                   // look untouched, so the run has to compare the text too before it marks the
                   // draft.
                   server->decideProposal(english, "approved", edited);
               }
               return FakeResponse::json(json::parse(request.body));
           });
    model().ship().upload();
    settle();
    ASSERT_TRUE(changed);
    EXPECT_EQ(
        model().message(),
        "Uploaded 3 changes. Submit the version for review in App Store Connect when it's ready. Not marked "
        "uploaded, since they changed while the upload ran: en-US listing, fr-FR listing. Check them and "
        "upload again.");
    EXPECT_EQ(status(french), "draft");
    EXPECT_EQ(status(english), "approved") << "its keywords now are not the ones sent";
    EXPECT_EQ(server->proposal(english)->listing.keywords, "plan,budget,goal");
}

// Another writer's change reaches the model only at its next watch: while the run re-reads the
// prices, a draft withdrawn or edited in the store refuses the run before anything is sent.
TEST_F(UploadModel, DraftsChangedInTheStoreWhileTheRunChecksRefuseIt) {
    loadAlpha();
    // The withdrawn pass comes first because it can be undone by approving the French draft again
    // at the end of the loop. The edited pass leaves new keywords in the store for good.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edited" : "withdrawn");
        holdWorkers();
        model().ship().upload();
        if (edit) {
            ListingText edited = server->proposal(english)->listing;
            edited.keywords = "plan,budget,goal";
            server->decideProposal(english, "approved", edited);
        } else {
            server->decideProposal(french, "draft");
        }
        release();
        settle();
        expectRefusedBeforeSending("The selected app or its drafts changed. Check the upload plan again.");
        EXPECT_EQ(status(english), "approved");
        server->decideProposal(french, "approved");
    }
}

TEST_F(UploadModel, TheRunRefusesWhenThePricesCannotBeReadOrNoLongerPlan) {
    struct Case {
        FakeResponse manualPrices;
        std::string message;
    };
    loadAlpha();
    // The first answer can't be read at all. The second is readable but lists no manual price, so
    // the plan made from the 0.99 USA price no longer fits. The first message is a prefix, with
    // the reason following it.
    const std::vector<Case> cases{
        {FakeAppStoreConnect::errors(500, {{{"detail", "Try later."}}}),
         "Couldn't re-read current prices, so nothing was sent: "},
        {FakeResponse::json(schedulePage({})), "Prices changed in App Store Connect since planning. Check Pricing "
                                               "again; nothing was sent."},
    };
    for (const Case& c : cases) {
        planCoinsPrices();
        // Has to follow planCoinsPrices(), which scripts the same route with a matching page in
        // each pass.
        api.on("GET", "/v1/inAppPurchasePriceSchedules/p1/manualPrices", c.manualPrices);
        model().ship().upload();
        settle();
        ASSERT_TRUE(model().message());
        EXPECT_TRUE(model().message()->starts_with(c.message)) << *model().message();
        EXPECT_EQ(edits(), 0);
        EXPECT_FALSE(setting("uploadRun"));
        EXPECT_EQ(status(english), "approved");
    }
}

TEST_F(UploadModel, ASentPricePlanIsSettledAndItsChangesRecorded) {
    loadAlpha(false);
    planCoinsPrices();
    std::atomic<int> reads = 0;
    api.on("GET", "/v1/inAppPurchasePriceSchedules/p1/manualPrices", [&reads](const RecordedRequest&) {
        // After the schedule went out Apple lists Japan's new price.
        std::vector<CurrentPrice> prices{manualPrice("USA", 0.99)};
        // The run reads this route three times: to check the plan, to note the prices before
        // sending, and to see them afterwards. Counts 1 and 2 answer without Japan and count 3
        // with it, so the difference is one change.
        if (++reads > 2) prices.push_back(manualPrice("JPN", 160));
        return FakeResponse::json(schedulePage(prices));
    });
    model().ship().upload();
    settle();
    EXPECT_EQ(model().message(), "Uploaded 1 change. New prices are live now; no review needed.");
    EXPECT_FALSE(setting(std::string(SavedPricePlan::settingPrefix) + "p1"));
    EXPECT_FALSE(model().pricing().savedPrices().contains("p1"));
    EXPECT_EQ(setting("uploadedVersion"), "2.0");
    const std::vector<PriceChange> changes = server->priceChanges("a");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].territory, "JPN");
    // Japan had no price of its own in the read before sending, so there is no earlier value to
    // record.
    EXPECT_FALSE(changes[0].before);
    EXPECT_EQ(changes[0].sku, "coins");
}

// The run settles the plan it sent as it ends: a plan saved meanwhile would be overwritten.
TEST_F(UploadModel, NoPricePlanOfTheUploadingAppIsSavedUntilTheRunEnds) {
    loadAlpha(false);
    planCoinsPrices();
    std::optional<std::string> refusal;
    QObject::connect(&model(), &AppModel::changed, &model(), [&](AppModel::Field field) {
        if (field != AppModel::Field::uploadingAppID || !model().ship().uploadingAppID()) return;
        // A refused save has to leave the model alone as well as the store, so the plan is checked
        // right here and still names Japan and not Britain.
        model().pricing().savePricePlan("p1", {{"GBR", pointOf("GBR")}});
        refusal = model().message();
        EXPECT_EQ(model().pricing().pricePlans().at("p1"), (std::map<std::string, std::string>{{"JPN", pointOf("JPN")}}));
    });
    model().ship().upload();
    settle();
    EXPECT_EQ(refusal, "The upload to App Store Connect is still sending this app's prices, so the saved plan "
                       "stays as it is. Save again once the upload has finished.");
    EXPECT_EQ(model().message(), "Uploaded 1 change. New prices are live now; no review needed.");
    EXPECT_FALSE(setting(std::string(SavedPricePlan::settingPrefix) + "p1"));

    model().pricing().savePricePlan("p1", {{"GBR", pointOf("GBR")}});
    settle();
    EXPECT_TRUE(setting(std::string(SavedPricePlan::settingPrefix) + "p1")) << "saved once the run has ended";
}

TEST_F(UploadModel, APlanWhosePricesBeforeSendingWereUnreadIsStillSettled) {
    loadAlpha(false);
    planCoinsPrices();
    std::atomic<int> reads = 0;
    api.on("GET", "/v1/inAppPurchasePriceSchedules/p1/manualPrices", [&reads](const RecordedRequest&) {
        // The second read is the one that notes the prices before sending. With it failed there is
        // nothing to compare with, so the run skips the third read and records no price change,
        // yet it still settles the plan it sent.
        if (++reads == 2) return FakeAppStoreConnect::errors(500, {{{"detail", "Try later."}}});
        return FakeResponse::json(schedulePage({manualPrice("USA", 0.99), manualPrice("JPN", 160)}));
    });
    model().ship().upload();
    settle();
    EXPECT_EQ(model().message(), "Uploaded 1 change. New prices are live now; no review needed.");
    EXPECT_FALSE(setting(std::string(SavedPricePlan::settingPrefix) + "p1"));
    EXPECT_TRUE(server->priceChanges("a").empty());
    EXPECT_EQ(reads, 2) << "no read after sending without one before";
}

TEST_F(UploadModel, AFailedUploadedMarkIsNamedInTheOutcome) {
    loadAlpha();
    // Installed after the drafts were approved, and limited to the new status "uploaded", so just
    // the run's marks fail. Three changes went out but two drafts are named, since the French one
    // took two steps.
    exec("CREATE TRIGGER keep_approved BEFORE UPDATE OF status ON proposals WHEN NEW.status = 'uploaded' "
         "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    model().ship().upload();
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Uploaded 3 changes.")) << *model().message();
    EXPECT_NE(model().message()->find(" Couldn't mark 2 drafts as uploaded, so they still show as approved: "),
              std::string::npos)
        << *model().message();
    EXPECT_TRUE(model().message()->ends_with("the disk is full")) << *model().message();
}

// The run's own records don't stop it, but the owner learns which of them the store didn't keep.
TEST_F(UploadModel, WhatTheRunCouldntRecordIsNamedInTheOutcome) {
    loadAlpha();
    // Only these two keys are blocked, so other app settings can still be written. Both failures
    // share one sentence, in the order the run met them, with the reason given once.
    exec("CREATE TRIGGER no_records BEFORE INSERT ON app_settings WHEN NEW.key IN ('uploadedVersion', 'uploadRun') "
         "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    model().ship().upload();
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Uploaded 3 changes.")) << *model().message();
    EXPECT_TRUE(model().message()->ends_with(
        " Couldn't record that the upload was under way, the version sent: Unexpected data: the disk is full"))
        << *model().message();
    EXPECT_FALSE(setting("uploadedVersion"));
}

TEST_F(UploadModel, AStoppedRunShowsAndMarksWhatAppleAlreadyHas) {
    // English already in App Store Connect (its keywords are live); French still to send.
    english = approve("en-US", [](ListingText& text) { text.keywords = "plan,budget"; });
    french = approve("fr-FR", [](ListingText& text) { text.name = "Alpha Plan"; });
    server->setAppSetting("a", "uploadRun", "2026-12-01T09:30:00Z", schedule.now());
    loadAlpha(false);
    EXPECT_EQ(model().ship().stoppedUpload(), ISO8601::parse("2026-12-01T09:30:00Z"));
    EXPECT_EQ(status(english), "uploaded");
    EXPECT_EQ(status(french), "approved");
    EXPECT_TRUE(setting("uploadRun"));

    // Once Apple holds the French name too, the record and the notice go.
    api.list("/v1/appInfos/info1/appInfoLocalizations",
             {FakeAppStoreConnect::resource("appInfoLocalizations", "ai-en", {{"locale", "en-US"}, {"name", "Alpha"}}),
              FakeAppStoreConnect::resource("appInfoLocalizations", "ai-fr", {{"locale", "fr-FR"}, {"name", "Alpha Plan"}})},
             50);
    api.list("/v1/appStoreVersions/v1/appStoreVersionLocalizations",
             {FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-en",
                                            {{"locale", "en-US"}, {"keywords", "plan,budget"}}),
              FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-fr", {{"locale", "fr-FR"}})},
             50);
    // Loading the listing again repeats the check against Apple's new answers. The French name now
    // matches, no draft is left to send, and so the record can go.
    model().loadListing();
    settle();
    ASSERT_TRUE(model().listing()) << model().listingError().value_or("");
    EXPECT_FALSE(model().ship().stoppedUpload());
    EXPECT_FALSE(setting("uploadRun"));
    EXPECT_EQ(status(french), "uploaded");
    EXPECT_EQ(model().message(),
              "The last upload stopped part-way, but App Store Connect already has everything it was sending.");
}

// A record that can't be cleared once Apple holds everything stays, and the notice says it shows again.
TEST_F(UploadModel, AStoppedRunsRecordThatCantBeClearedShowsAgain) {
    english = approve("en-US", [](ListingText& text) { text.keywords = "plan,budget"; });
    server->setAppSetting("a", "uploadRun", "2026-12-01T09:30:00Z", schedule.now());
    // Clearing the record deletes its row, so blocking the delete of this one key is enough. The
    // draft is still marked: the failed clearing doesn't undo what was learned from Apple.
    exec("CREATE TRIGGER stuck BEFORE DELETE ON app_settings WHEN old.key = 'uploadRun' "
         "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    loadAlpha(false);
    EXPECT_EQ(status(english), "uploaded");
    EXPECT_TRUE(setting("uploadRun"));
    EXPECT_TRUE(model().ship().stoppedUpload());
    const std::string notice = model().message().value_or("");
    EXPECT_TRUE(notice.starts_with(
        "The last upload stopped part-way, but App Store Connect already has everything it "
        "was sending. Couldn't clear its record, so it shows again. "))
        << notice;
    EXPECT_NE(notice.find("disk trouble"), std::string::npos) << notice;
}

// Another window's run under way holds its marker: its record is no stopped run until it lets go.
TEST_F(UploadModel, ARunAnotherWindowIsSendingIsNoStoppedOne) {
    // English already in App Store Connect (its keywords are live); French still to send.
    english = approve("en-US", [](ListingText& text) { text.keywords = "plan,budget"; });
    french = approve("fr-FR", [](ListingText& text) { text.name = "Alpha Plan"; });
    server->setAppSetting("a", "uploadRun", "2026-12-01T09:30:00Z", schedule.now());
    // Held through a pointer so that the test can let go of the marker midway. The record alone
    // can't tell a running upload from a stopped one; the marker is what makes the difference.
    auto otherWindow = std::make_unique<UploadRunLock>(server->path(), "a");
    loadAlpha(false);
    EXPECT_FALSE(model().ship().stoppedUpload());
    EXPECT_FALSE(model().message());
    EXPECT_EQ(status(english), "approved") << "the other run marks what it sent";
    EXPECT_TRUE(setting("uploadRun"));

    otherWindow.reset(); // the other window quit part-way
    // The same record is now read as a stopped run, and the marking that was left to the other run
    // is made up for here.
    model().ship().loadUploadRun();
    settle();
    EXPECT_EQ(model().ship().stoppedUpload(), ISO8601::parse("2026-12-01T09:30:00Z"));
    EXPECT_EQ(status(english), "uploaded");
    EXPECT_EQ(status(french), "approved");
}

// A second window (or an agent's server) may change a draft after this window loaded it: only a
// draft the store still holds as loaded is marked as what App Store Connect has.
TEST_F(UploadModel, AStoppedRunMarksOnlyDraftsTheStoreStillHoldsAsLoaded) {
    english = approve("en-US", [](ListingText& text) { text.keywords = "plan,budget"; });
    loadAlpha(false);
    ListingText edited = server->proposal(english)->listing;
    edited.keywords = "plan,budget,goal";
    // The model still holds the old words, which match Apple, while the store now holds others.
    // Marking by the model's copy would label words as uploaded that were never sent.
    server->decideProposal(english, "approved", edited);
    server->setAppSetting("a", "uploadRun", "2026-12-01T09:30:00Z", schedule.now());
    model().ship().loadUploadRun();
    settle();
    EXPECT_EQ(model().ship().stoppedUpload(), ISO8601::parse("2026-12-01T09:30:00Z"));
    EXPECT_EQ(status(english), "approved");
    EXPECT_EQ(server->proposal(english)->listing.keywords, "plan,budget,goal");
}

TEST_F(UploadModel, TheStoppedRunNoticeEdgeCases) {
    // A record whose time can't be parsed still counts as a stopped run. It gets the distant past
    // as its time, so the notice isn't lost. The screenshots setting is what keeps the record, as
    // there are no drafts here.
    server->setAppSetting("a", "uploadRun", "not a time", schedule.now());
    server->setAppSetting("a", "shipScreenshots", "1", schedule.now());
    loadAlpha(false);
    EXPECT_EQ(model().ship().stoppedUpload(), SavedPricePlan::distantPast);
    EXPECT_TRUE(setting("uploadRun")) << "screenshots still to ship keep the notice";

    // Set directly in the model, without a real run or its marker. The app being uploaded is
    // reason enough to show no stopped run, though the record is still stored.
    stage().setUploadingAppID("a");
    model().ship().loadUploadRun();
    settle();
    EXPECT_FALSE(model().ship().stoppedUpload()) << "a run under way is not a stopped one";
    stage().setUploadingAppID(std::nullopt);

    // A record read for an app the owner left changes nothing.
    server->setAppSetting("a", "shipScreenshots", "0", schedule.now());
    model().loadListing();
    settle();
    server->setAppSetting("a", "uploadRun", "2026-12-01T09:30:00Z", schedule.now());
    model().setMessage(std::nullopt);
    holdWorkers();
    // With screenshots off and no drafts, reading this record for Alpha would clear it and say so.
    // The selection moves while the workers are held, so the late result must be dropped: the
    // record stays and no message appears.
    model().ship().loadUploadRun();
    model().setSelectedAppID("b");
    release();
    settle();
    EXPECT_TRUE(setting("uploadRun"));
    EXPECT_FALSE(model().message());
}

} // namespace
} // namespace lumo::testing
