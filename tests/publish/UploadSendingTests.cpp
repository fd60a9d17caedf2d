/*
 * Runs whole plans through the client against a fake App Store Connect that records requests and
 * gives canned answers. Listing plans come from the real planner, while purchase plans are built
 * by hand because their later steps depend on a version that exists only once the first step has
 * run. The client sends steps in order, reports progress before each one and returns which are
 * done, which one failed and whether it was stopped. Feeding the done steps back into the plan's
 * remaining() gives the plan for a second run, so done steps must equal the planned ones exactly.
 */
#include "asc/ASCFixture.h"
#include "asc/ASCListing.h"
#include "publish/UploadPlanner.h"
#include "publish/UploadProgress.h"
#include "publish/UploadResult.h"

#include <stop_token>

namespace lumo::testing {
namespace {

using nlohmann::json;

// A German language to update and a French one to add: four listing steps.
UploadPlan listingPlan() {
    ASCListing listing;
    listing.app = {"100", "Chess Clock", "com.example.clock", "en-US", std::nullopt};
    listing.version = ASCVersion{"v1", "IOS", "2.0", "PREPARE_FOR_SUBMISSION", std::nullopt, std::nullopt};
    listing.appInfoID = "ai1";
    // English has a name and no links, so the planner finds no links to copy and the plan stays at
    // exactly four steps.
    ListingText english;
    english.locale = "en-US";
    english.name = "Chess Clock";
    ListingText german;
    german.locale = "de-DE";
    // Both ids exist, so the German name and keywords become two patches. French has no entry in
    // the listing and becomes two creates.
    german.appInfoLocalizationID = "ai-de";
    german.versionLocalizationID = "vl-de";
    listing.languages = {english, german};
    ListingText germanDraft;
    germanDraft.locale = "de-DE";
    germanDraft.name = "Schachuhr";
    germanDraft.keywords = "schach,uhr";
    ListingText frenchDraft;
    frenchDraft.locale = "fr-FR";
    frenchDraft.name = "Pendule";
    frenchDraft.description = "Une pendule";
    return UploadPlanner::plan(listing, {germanDraft, frenchDraft});
}

UploadStep purchaseStep(UploadStep::Kind kind, const std::string& method, const std::string& path, json data,
                        std::map<std::string, std::string> fields = {}) {
    UploadStep step;
    step.kind = kind;
    step.method = method;
    step.path = path;
    step.fields = std::move(fields);
    // Reads from step.fields because the parameter was moved from just above. Steps without a
    // locale field count as German.
    step.locale = step.fields.contains("locale") ? step.fields["locale"] : "de-DE";
    step.body = json{{"data", std::move(data)}}.dump();
    step.product = "gold";
    // Set on every purchase step, so remaining() can bring the start step back when a text that
    // needs it is unsent.
    step.newVersionFor = "iap1";
    return step;
}

// Starts a version of in-app purchase iap1, then updates its German text and adds French.
UploadPlan purchasePlan() {
    UploadPlan plan;
    plan.steps.push_back(purchaseStep(
        UploadStep::Kind::startPurchaseVersion, "POST", "/v1/inAppPurchaseVersions",
        {{"type", "inAppPurchaseVersions"},
         {"relationships", {{"inAppPurchase", {{"data", {{"type", "inAppPurchases"}, {"id", "iap1"}}}}}}}}));
    // The last path segment is a placeholder, and the body has no id, because the localization is
    // known only after the version exists. The client must replace both before sending.
    plan.steps.push_back(purchaseStep(
        UploadStep::Kind::updatePurchaseText, "PATCH", "/v2/inAppPurchaseLocalizations/(new version)",
        {{"type", "inAppPurchaseLocalizations"}, {"attributes", {{"name", "Gold"}}}}, {{"name", "Gold"}}));
    // Has no relationship to a version yet; the client adds it once it knows the version's id.
    plan.steps.push_back(purchaseStep(
        UploadStep::Kind::addPurchaseLanguage, "POST", "/v2/inAppPurchaseLocalizations",
        {{"type", "inAppPurchaseLocalizations"}, {"attributes", {{"locale", "fr-FR"}, {"name", "Or"}}}},
        {{"locale", "fr-FR"}, {"name", "Or"}}));
    // Ids follow the position in the plan, as they do in plans from the planner.
    for (std::size_t i = 0; i < plan.steps.size(); ++i)
        plan.steps[i].id = static_cast<std::int64_t>(i);
    return plan;
}

class UploadSendingTests : public ASCFixture {
protected:
    // Accepts all four listing edits. A test can register a route again afterwards to replace its
    // answer, first with a refusal and later with success.
    void acceptListingEdits() {
        api.acceptEdit("PATCH", "/v1/appInfoLocalizations/ai-de");
        api.acceptEdit("PATCH", "/v1/appStoreVersionLocalizations/vl-de");
        api.acceptEdit("POST", "/v1/appInfoLocalizations");
        api.acceptEdit("POST", "/v1/appStoreVersionLocalizations");
    }

    // The requests of the run as "METHOD path" with their bodies.
    std::vector<std::pair<std::string, std::string>> edits() const {
        // Lists every recorded request, reads included, so an extra lookup by the client would
        // show up in the comparison.
        std::vector<std::pair<std::string, std::string>> made;
        for (const RecordedRequest& request : api.requests())
            made.emplace_back(request.method + " " + request.target, request.body);
        return made;
    }

    // Gives planned steps the same shape as edits(), so the two can be compared in order and byte
    // for byte.
    static std::vector<std::pair<std::string, std::string>> editsOf(const std::vector<UploadStep>& steps) {
        std::vector<std::pair<std::string, std::string>> made;
        for (const UploadStep& step : steps)
            made.emplace_back(step.method + " " + step.path, step.body);
        return made;
    }
};

TEST_F(UploadSendingTests, AWholePlanGoesOutInOrderWithProgress) {
    acceptListingEdits();
    const UploadPlan plan = listingPlan();
    ASSERT_EQ(plan.steps.size(), 4u);
    std::vector<UploadProgress> heard;
    const UploadResult result = client->perform(plan, [&](const UploadProgress& p) { heard.push_back(p); });
    EXPECT_EQ(result.done, plan.steps);
    EXPECT_FALSE(result.failed);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(edits(), editsOf(plan.steps)) << "each step's stored bytes are what is sent";
    EXPECT_EQ(api.requests()[0].header("Content-Type"), "application/json");
    // Each report comes before its step goes out, so done runs from 0 to 3 and never reaches the
    // total of 4.
    EXPECT_EQ(heard, (std::vector<UploadProgress>{{0, 4, "de-DE: Update name"},
                                                  {1, 4, "de-DE: Update keywords"},
                                                  {2, 4, "fr-FR: Add language: name"},
                                                  {3, 4, "fr-FR: Add language: description"}}));
}

TEST_F(UploadSendingTests, ARefusalPartWayStopsThereAndAResumeSendsOnlyTheRest) {
    acceptListingEdits();
    // Replaces the accepting answer for the third step, the French app info create.
    api.on("POST", "/v1/appInfoLocalizations",
           FakeAppStoreConnect::refusal(409, "ENTITY_ERROR.ATTRIBUTE.INVALID", "The name is taken."));
    const UploadPlan plan = listingPlan();
    const UploadResult first = client->perform(plan);
    // Only the two accepted German steps are done. The refused one is reported under failed
    // instead, so that a resume tries it again.
    EXPECT_EQ(first.done, std::vector<UploadStep>(plan.steps.begin(), plan.steps.begin() + 2));
    ASSERT_TRUE(first.failed);
    EXPECT_EQ(first.failed->step, plan.steps[2]);
    EXPECT_EQ(first.failed->error, "Apple returned 409. The name is taken.");
    EXPECT_EQ(api.requests().size(), 3u) << "nothing after the refusal is sent";

    api.acceptEdit("POST", "/v1/appInfoLocalizations");
    // Two of four steps are left, starting with the refused create, and their ids begin at 0
    // again.
    const UploadPlan rest = plan.remaining(first.done);
    ASSERT_EQ(rest.steps.size(), 2u);
    EXPECT_EQ(rest.steps[0].id, 0);
    const UploadResult second = client->perform(rest);
    EXPECT_EQ(second.done, rest.steps);
    EXPECT_FALSE(second.failed);
    const auto all = edits();
    // The first three recorded requests belong to the first run, the refused one among them, so
    // the second run's begin at index 3.
    EXPECT_EQ(std::vector(all.begin() + 3, all.end()), editsOf(rest.steps)) << "only the rest goes out";
}

TEST_F(UploadSendingTests, AStopBetweenStepsRecordsWhatWentOut) {
    acceptListingEdits();
    const UploadPlan plan = listingPlan();
    std::stop_source stop;
    const UploadResult first = client->perform(
        plan,
        [&](const UploadProgress& progress) {
            // A done count of 1 is reported just before the second step is sent. The request to
            // stop therefore arrives too late for that step and takes effect before the third.
            if (progress.done == 1) stop.request_stop(); // while the second step is about to go
        },
        stop.get_token());
    // Being stopped isn't a failure; the two are reported separately.
    EXPECT_TRUE(first.stopped);
    EXPECT_FALSE(first.failed);
    EXPECT_EQ(first.done, std::vector<UploadStep>(plan.steps.begin(), plan.steps.begin() + 2))
        << "the step under way finishes and counts";
    EXPECT_EQ(api.requests().size(), 2u);

    const UploadPlan rest = plan.remaining(first.done);
    const UploadResult second = client->perform(rest);
    EXPECT_EQ(second.done.size(), 2u);
    EXPECT_EQ(api.requests().size(), 4u);
    // Neither run repeats or skips a step, so both together equal the plan.
    EXPECT_EQ(edits(), editsOf(plan.steps)) << "every step went out exactly once";
}

TEST_F(UploadSendingTests, PurchaseTextsGoToTheVersionInPreparation) {
    // A refused start isn't the end: the client looks for a version already in preparation and
    // uses that one instead.
    api.on("POST", "/v1/inAppPurchaseVersions",
           FakeAppStoreConnect::refusal(409, "STATE_ERROR", "A version is already being prepared."));
    // Two versions match, and the first, ver9, is used. Only its localizations are set up and read
    // below.
    api.list("/v2/inAppPurchases/iap1/versions",
             {FakeAppStoreConnect::resource("inAppPurchaseVersions", "ver9"),
              FakeAppStoreConnect::resource("inAppPurchaseVersions", "ver10")},
             50);
    // German is listed twice; the update goes to the first match, loc-de.
    api.list("/v1/inAppPurchaseVersions/ver9/localizations",
             {FakeAppStoreConnect::resource("inAppPurchaseLocalizations", "loc-de", {{"locale", "de-DE"}}),
              FakeAppStoreConnect::resource("inAppPurchaseLocalizations", "loc-de2", {{"locale", "de-DE"}})},
             50);
    api.acceptEdit("PATCH", "/v2/inAppPurchaseLocalizations/loc-de");
    api.acceptEdit("POST", "/v2/inAppPurchaseLocalizations");
    const UploadPlan plan = purchasePlan();
    const UploadResult result = client->perform(plan);
    // The message is evaluated only when the expectation fails, so reading the error here never
    // touches an empty failure.
    EXPECT_FALSE(result.failed) << result.failed->error;
    // The client rewrote paths and bodies on the way out, but returns the steps as planned.
    // Otherwise remaining() couldn't match them and would send them again.
    EXPECT_EQ(result.done, plan.steps) << "done holds the plan's own steps";
    const auto requests = api.requests();
    // The five are the refused start, the version lookup, the localization lookup, the German
    // patch and the French create.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[1].path, "/v2/inAppPurchases/iap1/versions");
    EXPECT_EQ(requests[1].queryValue("filter[state]"), "PREPARE_FOR_SUBMISSION");
    // The id found by the lookup is now in the body, which the planned step lacked.
    EXPECT_EQ(
        json::parse(requests[3].body),
        json::parse(
            R"({"data":{"attributes":{"name":"Gold"},"id":"loc-de","type":"inAppPurchaseLocalizations"}})"));
    // The French create is attached to ver9, the version found rather than one started by this
    // run.
    EXPECT_EQ(json::parse(requests[4].body)["data"],
              json::parse(R"({"attributes":{"locale":"fr-FR","name":"Or"},"type":"inAppPurchaseLocalizations",
                               "relationships":{"version":{"data":{"id":"ver9","type":"inAppPurchaseVersions"}}}})"));
}

TEST_F(UploadSendingTests, PurchaseVersionFailuresSayWhatHappened) {
    UploadPlan plan = purchasePlan();
    // No start step in the plan: the text has no version to go to.
    const UploadResult unstarted = client->perform(UploadPlan{{plan.steps[1]}, {}, {}, {}});
    // The missing version is noticed before anything is sent, so the fake has no requests at all.
    ASSERT_TRUE(unstarted.failed);
    EXPECT_EQ(unstarted.failed->error, "no draft version was started for gold");
    EXPECT_TRUE(api.requests().empty());

    // Apple started the version but its languages could not be read: the text says so.
    api.on(
        "POST", "/v1/inAppPurchaseVersions",
        FakeResponse::json({{"data", FakeAppStoreConnect::resource("inAppPurchaseVersions", "ver1")}}, 201));
    // The start step includes reading the new version's languages, so this failure fails the step
    // even though Apple already created ver1.
    api.on("GET", "/v1/inAppPurchaseVersions/ver1/localizations",
           FakeAppStoreConnect::refusal(500, "UNEXPECTED_ERROR", "Try again."));
    const UploadResult partly = client->perform(plan);
    ASSERT_TRUE(partly.failed);
    // The start isn't counted as done, so a later run will try it again; the error text is what
    // tells the user that a version exists.
    EXPECT_TRUE(partly.done.empty());
    EXPECT_EQ(partly.failed->error, "Apple started a new version of gold, but the rest of the step failed: "
                                    "Apple returned 500. Try again.");

    // A refused start with no version in preparation stops with Apple's refusal.
    api.on("POST", "/v1/inAppPurchaseVersions", FakeAppStoreConnect::refusal(409, "STATE_ERROR", "Not now."));
    // With an empty list there is nothing to fall back to, and the first refusal is reported
    // rather than the failed lookup.
    api.list("/v2/inAppPurchases/iap1/versions", {}, 50);
    EXPECT_EQ(client->perform(plan).failed->error, "Apple returned 409. Not now.");
}

TEST_F(UploadSendingTests, ACreateOfAnExistingLanguageIsSentAsAnUpdate) {
    const UploadPlan plan = listingPlan();
    // Leaves just the last step, the create of the French version text.
    const UploadPlan french = plan.remaining({plan.steps[0], plan.steps[1], plan.steps[2]});
    // When Apple says the language exists, the client lists the version's localizations, finds
    // fr-FR as vl-fr and patches that. The refusal over a taken name in an earlier test triggers
    // no such lookup.
    api.on("POST", "/v1/appStoreVersionLocalizations",
           FakeAppStoreConnect::refusal(409, "ENTITY_ERROR", "A localization for fr-FR already exists."));
    api.list("/v1/appStoreVersions/v1/appStoreVersionLocalizations",
             {FakeAppStoreConnect::resource("appStoreVersionLocalizations", "vl-fr", {{"locale", "fr-FR"}})},
             200);
    api.acceptEdit("PATCH", "/v1/appStoreVersionLocalizations/vl-fr");
    const UploadResult result = client->perform(french);
    EXPECT_FALSE(result.failed);
    // The create counts as done although a patch was what succeeded.
    EXPECT_EQ(result.done, french.steps);
    const RecordedRequest update = api.requests().back();
    EXPECT_EQ(update.method + " " + update.path, "PATCH /v1/appStoreVersionLocalizations/vl-fr");
    // The locale is dropped from the attributes, since it identifies the existing record and isn't
    // being changed.
    EXPECT_EQ(json::parse(update.body)["data"]["attributes"], json({{"description", "Une pendule"}}));

    // Apple now claims the language exists but doesn't list it, so there is no id to patch and the
    // step fails with its own message.
    api.list("/v1/appStoreVersions/v1/appStoreVersionLocalizations", {}, 200);
    EXPECT_EQ(client->perform(french).failed->error, "Apple says fr-FR exists but doesn't list it.");

    // A conflict on an update is Apple's answer as it stands.
    api.on("PATCH", "/v1/appInfoLocalizations/ai-de",
           FakeAppStoreConnect::refusal(409, "ENTITY_ERROR", "It already exists."));
    // Counting from here shows that the refused patch leads to a single request: no lookup and no
    // second try, even with the "already exists" wording.
    const std::size_t before = api.requests().size();
    EXPECT_EQ(client->perform(plan).failed->error, "Apple returned 409. It already exists.");
    EXPECT_EQ(api.requests().size(), before + 1);
}

TEST_F(UploadSendingTests, APlanWithBlockersSendsNothing) {
    UploadPlan plan = listingPlan();
    // The plan still has its four steps, so the blocker alone is what keeps them from going out.
    // The result shows neither done steps nor a failure.
    plan.blockers = {"de-DE: stop."};
    const UploadResult result = client->perform(plan);
    EXPECT_TRUE(result.done.empty());
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(api.requests().empty());
}

} // namespace
} // namespace lumo::testing
