/*
 * Checks what is concluded once an upload run has ended: which drafts may be marked as uploaded,
 * which part of a saved price plan is still to be sent, and which sentence tells the user how it
 * went. The input is a hand-built plan of steps, the steps that went out, and sometimes the one
 * that failed. Listing proposals are matched to steps by locale, purchase drafts by product and
 * locale, and prices by product and territory. The functions get plain values, so neither a store
 * nor a server is needed.
 */
#include "app/model/ship/UploadRun.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The id also goes into the path, which keeps the steps distinct. For a price step the locale
// holds the territory code, such as DEU.
UploadStep runStep(std::int64_t id, const std::string& locale, UploadStep::Kind kind,
                   std::optional<std::string> product = std::nullopt) {
    UploadStep step;
    step.id = id;
    step.locale = locale;
    step.kind = kind;
    step.method = "PATCH";
    step.path = "/v1/step/" + std::to_string(id);
    step.product = std::move(product);
    return step;
}

// Approved is the default because a proposal in another status isn't marked, even when its locale
// went out in full.
Proposal runProposal(int64_t id, const std::string& locale, const std::string& status = "approved") {
    Proposal proposal;
    proposal.id = id;
    proposal.locale = locale;
    proposal.status = status;
    return proposal;
}

PurchaseDraft runDraft(int64_t id, const std::string& product, const std::string& locale) {
    PurchaseDraft draft;
    draft.id = id;
    draft.productID = product;
    draft.locale = locale;
    draft.status = "approved";
    return draft;
}

using Kind = UploadStep::Kind;

TEST(UploadRun, ADraftIsMarkedOnlyWhenEveryStepOfItsLocaleWentOut) {
    UploadPlan plan;
    // German has two listing steps and a purchase step, so it can go out in part; English and
    // French have one step each.
    plan.steps = {runStep(0, "en-US", Kind::updateVersionText), runStep(1, "de-DE", Kind::updateNameSubtitle),
                  runStep(2, "de-DE", Kind::updateVersionText), runStep(3, "fr-FR", Kind::addLanguageVersionText),
                  runStep(4, "de-DE", Kind::updatePurchaseText, "gold")};
    UploadResult result;
    result.done = {plan.steps[0], plan.steps[1]};
    result.failed = UploadResult::Failure{plan.steps[2], "Apple returned 409."};
    const std::vector<Proposal> proposals{runProposal(1, "en-US"), runProposal(2, "de-DE"), runProposal(3, "fr-FR"),
                                          runProposal(4, "en-US", "draft")};
    // Only proposal 1 qualifies. German stopped at step 2 after step 1 had gone out, the French
    // step was never reached, and proposal 4 is English too but still a draft.
    EXPECT_EQ(UploadRun::sentProposals(proposals, plan, result), (std::vector<int64_t>{1}));

    result.done = plan.steps;
    result.failed.reset();
    EXPECT_EQ(UploadRun::sentProposals(proposals, plan, result), (std::vector<int64_t>{1, 2, 3}));
    const std::vector<PurchaseDraft> drafts{runDraft(7, "gold", "de-DE"), runDraft(8, "gold", "fr-FR")};
    // Draft 7 matches step 4 by product and locale. Draft 8 is French, and the French step that
    // went out belongs to no product, so it doesn't count for gold.
    EXPECT_EQ(UploadRun::sentPurchaseDrafts(drafts, result), (std::vector<int64_t>{7}));
}

// A draft can be edited or removed while the upload runs. Before it is marked, the stored draft is
// compared with the copy that was taken for sending, and any difference in status, name or
// description leaves it unmarked.
TEST(UploadRun, APurchaseDraftIsMarkedOnlyWhileApprovedWithTheTextTaken) {
    PurchaseDraft taken = runDraft(7, "gold", "de-DE");
    taken.name = "Gold";
    taken.description = "Mehr Gold";
    const std::vector<PurchaseDraft> sent{taken};
    // Each call starts from a fresh copy of the taken draft, so every case differs from it in
    // exactly one field.
    const auto changed = [&taken](auto edit) {
        PurchaseDraft now = taken;
        edit(now);
        return std::optional(now);
    };
    EXPECT_TRUE(UploadRun::stillAsSent(sent, taken));
    EXPECT_FALSE(UploadRun::stillAsSent(sent, changed([](PurchaseDraft& d) { d.status = "draft"; })));
    EXPECT_FALSE(UploadRun::stillAsSent(sent, changed([](PurchaseDraft& d) { d.description = "Gold"; })));
    EXPECT_FALSE(UploadRun::stillAsSent(sent, changed([](PurchaseDraft& d) { d.name = "Gold!"; })));
    EXPECT_FALSE(UploadRun::stillAsSent(sent, changed([](PurchaseDraft& d) { d.id = 8; }))) << "not taken";
    EXPECT_FALSE(UploadRun::stillAsSent(sent, std::optional<PurchaseDraft>())) << "no longer stored";
}

TEST(UploadRun, ASubscriptionSentInPartKeepsTheTerritoriesNotSent) {
    const auto price = [](const std::string& territory) {
        return CurrentPrice{territory, "USD", {"pp-" + territory, territory, 1.99, 1.4}, true};
    };
    SavedPricePlan plan = SavedPricePlan::make("pro", {{"DEU", "d"}, {"FRA", "f"}, {"JPN", "j"}},
                                               {price("DEU"), price("FRA"), price("JPN")}, 1'700'000'000, true,
                                               std::map<std::string, double>{{"DEU", 2.99}});
    // A live list is filled in so that its absence from the remaining part proves it was dropped.
    plan.live = std::vector<CurrentPrice>{price("DEU")};
    UploadPlan upload;
    // The last step shares the territory JPN but belongs to another product. It is passed as done
    // below and must not make the JPN price of pro look sent.
    upload.steps = {runStep(0, "DEU", Kind::setPrices, "pro"), runStep(1, "FRA", Kind::setPrices, "pro"),
                    runStep(2, "JPN", Kind::setPrices, "pro"), runStep(3, "JPN", Kind::setPrices, "other")};

    // Steps 0 and 1 take DEU and FRA out of the plan, and step 3 doesn't count for pro, so JPN
    // remains.
    const auto rest = UploadRun::unsentPart(plan, upload, {upload.steps[0], upload.steps[1], upload.steps[3]});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->chosen, (std::map<std::string, std::string>{{"JPN", "j"}}));
    EXPECT_EQ(rest->current, std::vector<CurrentPrice>{price("JPN")});
    EXPECT_FALSE(rest->live);
    EXPECT_EQ(rest->readAt, plan.readAt);
    // The prices are carried over whole: DEU keeps its 2.99 here although DEU is no longer among
    // the chosen territories.
    EXPECT_EQ(rest->prices, plan.prices);

    // With all three territories of pro sent nothing remains, and the result is empty instead of a
    // plan without territories.
    EXPECT_FALSE(UploadRun::unsentPart(plan, upload, {upload.steps[0], upload.steps[1], upload.steps[2]}));
    SavedPricePlan purchase = plan;
    // Without the subscription value the plan is for a one-time purchase. One sent step then
    // leaves no remainder, although FRA and JPN have steps of their own in this upload.
    purchase.subscription.reset();
    EXPECT_FALSE(UploadRun::unsentPart(purchase, upload, {upload.steps[0]})) << "a price schedule goes out whole";
}

TEST(UploadRun, TheOutcomeSentenceNamesWhatWentOutAndWhereItStopped) {
    UploadPlan plan;
    plan.steps = {runStep(0, "en-US", Kind::updateVersionText), runStep(1, "USA", Kind::setPrices, "coins"),
                  runStep(2, "de-DE", Kind::updateNameSubtitle)};
    plan.steps[2].fields = {{"name", "Schach"}};
    const std::string review = " Submit the version for review in App Store Connect when it's ready.";
    struct Case {
        std::vector<UploadStep> done;
        std::string note;
        std::string sentence;
    };
    // The closing sentence depends on what went out. Prices alone are live at once, but placed
    // screenshots bring back the request to submit the version, even beside a lone price step or
    // with no step done at all.
    const std::vector<Case> cases{
        {plan.steps, "", "Uploaded 3 changes." + review},
        {{plan.steps[1]}, "", "Uploaded 1 change. New prices are live now; no review needed."},
        {{plan.steps[1]}, " Placed 4 screenshots.", "Uploaded 1 change. Placed 4 screenshots." + review},
        {{}, " Placed 1 screenshot.", "Uploaded 0 changes. Placed 1 screenshot." + review},
    };
    for (const Case& c : cases) {
        UploadResult result;
        result.done = c.done;
        EXPECT_EQ(UploadRun::outcome(plan, result, c.note), c.sentence);
    }
    UploadResult failed;
    failed.done = {plan.steps[0], plan.steps[1]};
    failed.failed = UploadResult::Failure{plan.steps[2], "Apple returned 409. The name is taken."};
    // After a failure the count is of steps done against steps planned, here 2 of 3, and the
    // screenshot note is left out. The step's own title is used, so this check doesn't fix its
    // wording.
    EXPECT_EQ(UploadRun::outcome(plan, failed, " Placed 2 screenshots."),
              "Sent 2 of 3. Stopped at de-DE (" + plan.steps[2].title() + "): Apple returned 409. The name is taken.");
    // The note begins with a space because it is meant to follow another sentence.
    EXPECT_EQ(UploadRun::markingNote(2, "disk I/O error"),
              " Couldn't mark 2 drafts as uploaded, so they still show as approved: disk I/O error");
}

} // namespace
} // namespace lumo::testing
