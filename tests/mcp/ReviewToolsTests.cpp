/*
 * Drives submit_review and get_review_queue as different agents working on one store, and checks
 * both the answers and what the store holds afterwards. Helpers put listing drafts, purchase
 * drafts and screenshot words into the store. A verdict is saved as a review, may then approve a
 * draft or send it back, and takes the draft out of that agent's queue. The items of a call are
 * handled in order, so an earlier one can change what a later one meets.
 */
#include "mcp/DraftToolFixture.h"
#include "research/LocalWords.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/AgentFamily.h"
#include "store/SQLite.h"

#include <fstream>

using lumo::ListingText;
using lumo::PurchaseDraft;
using lumo::Review;
using lumo::ScreenshotCopy;
using nlohmann::json;

namespace {

// Reviews depend on who wrote a draft and who judges it, so the helpers take an agent name: as
// author when they create a draft, as reviewer when they call a tool.
class ReviewTools : public lumo::testing::DraftToolFixture {
protected:
    ReviewTools() {
        // Gives three agents three different companies, so an ok from one of them on another's
        // draft comes from outside the writer's company. Agents named in a test without such an
        // entry, like helper-one, have none recorded.
        lumo::AgentFamily::setOverride(store, "claude", "anthropic");
        lumo::AgentFamily::setOverride(store, "codex", "openai");
        lumo::AgentFamily::setOverride(store, "gemini", "google");
    }

    int64_t listingDraft(const std::string& locale, const std::string& author = "claude",
                         std::optional<std::string> keywords = std::nullopt) {
        // Moves time on so that drafts made one after another don't share a moment.
        clock.advance(10);
        ListingText listing;
        listing.locale = locale;
        listing.name = "Habit " + locale;
        // One character more than the 280 the queue shows, so each of these drafts is shortened in
        // the general list.
        listing.description = std::string(281, 'd');
        listing.keywords = std::move(keywords);
        // The note that "habit" means "Gewohnheit" comes back in the queue as keyword_notes.
        return store.addProposal(app.id, listing, "why", {{"habit", "Gewohnheit", {}, {}}}, author).id;
    }

    int64_t purchaseDraft(const std::string& locale, const std::string& author = "claude") {
        PurchaseDraft draft;
        draft.appID = app.id;
        draft.purchaseID = "p1";
        draft.productID = "pro.yearly";
        draft.kind = "SUBSCRIPTION";
        draft.locale = locale;
        draft.name = "Jahresabo";
        draft.createdBy = author;
        return store.savePurchaseDraft(draft).id;
    }

    // The reviewer's name comes from the server the call goes through and isn't part of the
    // arguments.
    Outcome submit(const std::string& agent, json reviews) {
        return call(serverFor(agent), "submit_review", {{"app_id", app.id}, {"reviews", std::move(reviews)}});
    }

    // app_id is set last and overwrites one passed in. A test that needs another app, or none,
    // uses call() directly.
    Outcome queue(const std::string& agent, json arguments = json::object()) {
        arguments["app_id"] = app.id;
        return call(serverFor(agent), "get_review_queue", arguments);
    }

    // The proposal has to exist, because the result is dereferenced unchecked.
    std::string status(int64_t proposal) { return store.proposal(proposal)->status; }

    // Builds a set without storing it. Source version is the main-language version a translation
    // was made from, and is empty for the main language itself. The creation time is fixed, so two
    // sets built from the same arguments compare equal.
    static ScreenshotCopy::LocaleSet shots(const std::string& locale, int64_t version,
                                           std::optional<int64_t> sourceVersion, const std::string& author = "claude") {
        ScreenshotCopy::LocaleSet set;
        set.locale = locale;
        set.items = {{"Plan less " + locale, "Do more", std::nullopt, std::nullopt}};
        set.author = author;
        set.createdAt = 1'700'000'000;
        set.version = version;
        set.sourceVersion = sourceVersion;
        return set;
    }

    // Starts from an empty copy, so saving replaces the sets of an earlier call and doesn't add to
    // them. If a locale is passed twice, the first one is kept.
    void saveShots(std::initializer_list<ScreenshotCopy::LocaleSet> sets) {
        ScreenshotCopy copy;
        for (const auto& set : sets)
            copy.sets.emplace(set.locale, set);
        ScreenshotCopy::save(copy, app.id, store, clock.now());
    }

    // Throws, and so fails the test, when the locale has no stored set.
    ScreenshotCopy::LocaleSet storedShots(const std::string& locale) {
        return ScreenshotCopy::load(app.id, store).sets.at(locale);
    }

    // The ending of an answer whose ok was saved but isn't enough yet. It names fr-FR, so it fits
    // French listings alone.
    static inline const std::string stillNeeds =
        " Still needs another reviewer: fr-FR listing. Outside the main language a draft is approved by an ok from "
        "an agent of a different AI company than the writer, or by two separate agents' oks.";
};

TEST_F(ReviewTools, AnOkFromAnotherCompanyOrTwoSeparateAgentsApproves) {
    const auto german = listingDraft("de-DE");
    // claude wrote the draft and codex belongs to another company, so a single ok approves it.
    EXPECT_EQ(submit("codex", json::array({{{"proposal_id", german}, {"verdict", "ok"}, {"back_translation", "Habit"}}})),
              ok("Saved 1 review as codex. Approved by your review: de-DE listing."));
    EXPECT_EQ(status(german), "approved");
    // Compares the whole stored review: the back translation is kept, the note that wasn't passed
    // is absent, and the time is that of the clock, which hasn't moved since.
    EXPECT_EQ(store.reviews(app.id, Review::proposalSubject(german)),
              (std::vector<Review>{{app.id, Review::proposalSubject(german), "codex", "ok", "Habit", std::nullopt,
                                    clock.now()}}));

    const auto french = listingDraft("fr-FR");
    EXPECT_EQ(
        submit("helper-one",
               json::array(
                   {{{"proposal_id", french}, {"verdict", "ok"}, {"back_translation", ""}, {"note", ""}}})),
        ok("Saved 1 review as helper-one." + stillNeeds))
        << "an agent without a recorded company is never of another company";
    // Passing an empty text and passing none are stored differently: here both fields hold "", not
    // nothing.
    const auto emptyTexts = store.reviews(app.id, Review::proposalSubject(french)).at(0);
    EXPECT_EQ(emptyTexts.backTranslation, "");
    EXPECT_EQ(emptyTexts.note, "") << "an empty text stays empty";
    // The second ok completes the pair with helper-one's, although neither counts as coming from
    // another company.
    EXPECT_EQ(submit("claude-two", json::array({{{"proposal_id", french}, {"verdict", "ok"}}})),
              ok("Saved 1 review as claude-two. Approved by your review: fr-FR listing."))
        << "two separate agents' oks";

    // The same kind of ok that approved the German draft is saved here but leaves the status at
    // draft, and the answer doesn't ask for another reviewer.
    const auto main = listingDraft("en-US");
    EXPECT_EQ(submit("codex", json::array({{{"proposal_id", main}, {"verdict", "ok"}}})),
              ok("Saved 1 review as codex."))
        << "the owner approves the main language";
    EXPECT_EQ(status(main), "draft");
}

TEST_F(ReviewTools, AnObjectionBlocksApprovalAndSendsAnApprovedDraftBack) {
    const auto purchase = purchaseDraft("de-DE");
    // Sets the approved state directly, so the flag that follows has an approval to take back.
    store.setPurchaseDraftStatus(purchase, "approved");
    EXPECT_EQ(submit("codex", json::array({{{"purchase_draft_id", purchase}, {"verdict", "flag"}, {"note", "Wrong"}}})),
              ok("Saved 1 review as codex."));
    EXPECT_EQ(store.purchaseDraft(purchase)->status, "draft");

    const auto french = listingDraft("fr-FR");
    // The flag goes in first. The ok from codex would approve this draft by itself, so the draft
    // staying open shows that the objection wins.
    submit("gemini", json::array({{{"proposal_id", french}, {"verdict", "flag"}, {"note", "Unnatural"}}}));
    EXPECT_EQ(submit("codex", json::array({{{"proposal_id", french}, {"verdict", "ok"}}})), ok("Saved 1 review as codex."));
    EXPECT_EQ(status(french), "draft");
    // An agent's new verdict on a draft takes the place of its earlier one. With the flag gone,
    // two oks remain and nothing objects.
    EXPECT_EQ(submit("gemini", json::array({{{"proposal_id", french}, {"verdict", "ok"}}})),
              ok("Saved 1 review as gemini. Approved by your review: fr-FR listing."))
        << "a replaced flag no longer objects";
}

TEST_F(ReviewTools, ADraftThatLeftTheOpenStatesIsNeverOverwritten) {
    // Two drafts compete for one locale. Neither was written by codex, so codex may review both.
    const auto first = listingDraft("de-DE", "claude");
    const auto second = listingDraft("de-DE", "gemini");
    // The first approval replaces the second draft, which the call read as open.
    EXPECT_EQ(submit("codex", json::array({{{"proposal_id", first}, {"verdict", "ok"}},
                                           {{"proposal_id", second}, {"verdict", "ok"}},
                                           {{"proposal_id", first}, {"verdict", "ok"}}})),
              ok("Saved 3 reviews as codex. Approved by your review: de-DE listing, de-DE listing."));
    EXPECT_EQ(status(first), "approved");
    // The later ok for this draft is saved but must not turn its status from replaced to approved,
    // or de-DE would have two approved drafts.
    EXPECT_EQ(status(second), "replaced");
}

TEST_F(ReviewTools, RefusedItemsAreNamedAndTheOthersStillCount) {
    const auto german = listingDraft("de-DE");
    // Written by the same agent that submits below, so its ok has to be refused.
    const auto own = listingDraft("it-IT", "codex");
    lumo::TrackedApp other;
    other.id = "app-2";
    other.name = "Other";
    store.saveApp(other);
    // The id exists but belongs to another app, which has to be treated like a draft that isn't
    // there.
    const auto foreign = store.addProposal(other.id, ListingText{}, "", {}, "claude").id;
    // Provides a waiting draft for the key Save but none for Open, and the call below tries both.
    store.saveStringDrafts(app.id, "fr", {{"fr", "Save", "Enregistrer", std::nullopt, "claude"}});

    // Eight of the nine items are refused, each for its own reason, and the answer lists them in
    // the order given. "OK" fails because the verdict is compared with its case. The last item,
    // the flag on Save, is the one saved: its note is a space and so isn't empty.
    EXPECT_EQ(submit("codex", json::array({{{"proposal_id", german}, {"verdict", "OK"}},
                                           {{"proposal_id", own}, {"verdict", "ok"}},
                                           {{"proposal_id", foreign}, {"verdict", "ok"}},
                                           {{"purchase_draft_id", 77}, {"verdict", "ok"}},
                                           {{"screenshot_locale", "fr"}, {"verdict", "ok"}},
                                           {{"language", "fr"}, {"key", "Open"}, {"verdict", "ok"}},
                                           {{"verdict", "ok"}},
                                           {{"proposal_id", german}, {"verdict", "flag"}, {"note", ""}},
                                           {{"language", "fr"}, {"key", "Save"}, {"verdict", "flag"}, {"note", " "}}})),
              ok("Saved 1 review as codex.\nNot saved:\nverdict must be ok or flag\nproposal:" + std::to_string(own) +
                 ": you wrote this one; another agent has to review it\nproposal " + std::to_string(foreign) +
                 ": not an open draft\npurchase draft 77: not an open draft\nfr: no screenshot words waiting\n"
                 "fr Open: no draft waiting\neach review needs proposal_id, purchase_draft_id, screenshot_locale, or "
                 "language and key\nproposal:" + std::to_string(german) + ": a flag needs a note saying what's wrong"));
    EXPECT_EQ(store.reviews(app.id).size(), 1u);
}

// A call that saves no review changes nothing, so it is an error that says why each item wasn't saved.
TEST_F(ReviewTools, ACallThatSavesNothingIsAnError) {
    const auto german = listingDraft("de-DE");
    // An empty list and a missing list lead to the same message.
    const std::string noItems = "Unexpected data: No reviews to save. Pass reviews as a list of objects from "
                                "get_review_queue, each with a verdict of ok or flag.";
    EXPECT_EQ(submit("codex", json::array()), error(noItems));
    EXPECT_EQ(call(serverFor("codex"), "submit_review", {{"app_id", app.id}}), error(noItems));
    // With no item saved, the reason that would otherwise stand under "Not saved" becomes the text
    // of the error.
    EXPECT_EQ(submit("codex", json::array({{{"proposal_id", german}, {"verdict", ""}}})),
              error("Unexpected data: No review was saved:\nverdict must be ok or flag"));
    EXPECT_TRUE(store.reviews(app.id).empty());
    EXPECT_EQ(status(german), "draft");
}

TEST_F(ReviewTools, BadCallsChangeNothing) {
    const auto german = listingDraft("de-DE");
    // The missing app_id is reported even though the review list is empty too, so the app is
    // checked first.
    EXPECT_EQ(call(serverFor("codex"), "submit_review", {{"reviews", json::array()}}),
              error("Unexpected data: Missing app_id"));
    EXPECT_EQ(call(serverFor("codex"), "submit_review", {{"app_id", "nope"}}),
              error(lumo::testing::unknownApp("nope")));
    // The id "7" is a string, not a number. A wrong type refuses the whole call, the good first
    // item included, while an item that is well formed but can't be accepted is merely left out.
    EXPECT_TRUE(submit("codex", json::array({{{"proposal_id", german}, {"verdict", "ok"}},
                                             {{"proposal_id", "7"}, {"verdict", "ok"}}}))
                    .isError);
    EXPECT_TRUE(store.reviews(app.id).empty()) << "a mistyped item refuses the whole call before anything is saved";
    EXPECT_EQ(status(german), "draft");
}

TEST_F(ReviewTools, TheQueueShowsOtherAgentsDraftsNotYetReviewed) {
    // The live listing supplies two things: the German keywords that a draft is compared with, and
    // the en-US name that appears as main_language.
    store.setAppSetting(app.id, "listingSnapshot",
                        R"([{"locale":"de-DE","keywords":"photo, collage"},{"locale":"en-US","name":"Habit"}])", 1);
    // The exception is stored for the language de and has to show up on the de-DE draft.
    lumo::LocalWords::saveExceptions(store, app.id, "de", {{"Habit", lumo::LocalWords::Reason::name, "The app's name."}}, 1);
    // The first letter is a full-width P. The keyword still has to match the live "photo", so
    // width and case must not count in the comparison.
    const auto german = listingDraft("de-DE", "claude", "Ｐhoto,editor");
    const auto british = listingDraft("en-GB");
    // Written by codex, so it is missing from that agent's queue and shows up for gemini at the
    // end.
    listingDraft("fr-FR", "codex");
    const auto purchase = purchaseDraft("de-DE");

    const auto shortList = json::parse(queue("codex").text);
    EXPECT_EQ(shortList["reviewer"], "codex");
    EXPECT_EQ(shortList["note"],
              "Long descriptions are shortened here; call again with proposal_id or locale for the full text.");
    EXPECT_EQ(shortList["main_language"], (json{{"locale", "en-US"}, {"name", "Habit"}}));
    ASSERT_EQ(shortList["listings"].size(), 2u);
    // The British draft was made after the German one and is listed before it.
    EXPECT_EQ(shortList["listings"][0]["proposal_id"], british);
    EXPECT_FALSE(shortList["listings"][0].contains("english_kept"));
    const auto& item = shortList["listings"][1];
    // Cut after 280 characters, with the full length of 281 in the added text so the reviewer
    // knows something is missing.
    EXPECT_EQ(item["draft"]["description"], std::string(280, 'd') +
                                                "\u2026 [281 characters; ask for this draft alone to read all]");
    // Live keywords are photo and collage, and the draft has photo and editor. Only collage is
    // gone; the new word editor isn't reported here.
    EXPECT_EQ(item["live_keywords_removed"], json::array({"collage"}));
    EXPECT_EQ(item["english_kept"], json::array({"Habit (name: The app's name.)"}));
    EXPECT_EQ(item["keyword_notes"], json::array({{{"term", "habit"}, {"meaning", "Gewohnheit"}}}));
    // Fields the draft doesn't have, such as a description, are left out and not sent as null.
    EXPECT_EQ(shortList["purchases"], json::array({{{"purchase_draft_id", purchase},
                                                    {"product", "pro.yearly"},
                                                    {"locale", "de-DE"},
                                                    {"author", "claude"},
                                                    {"name", "Jahresabo"}}}));
    // A kind of draft with nothing waiting still appears as an empty list, so an agent can rely on
    // the key.
    EXPECT_EQ(shortList["strings"], json::array());
    EXPECT_EQ(shortList["strings_waiting"], 0);
    EXPECT_EQ(shortList["screenshot_copy"], json::array());

    // Asked for by id, the draft comes with its full 281 characters, and the note about shortening
    // disappears.
    const auto one = json::parse(queue("codex", {{"proposal_id", german}}).text);
    EXPECT_FALSE(one.contains("note"));
    ASSERT_EQ(one["listings"].size(), 1u);
    EXPECT_EQ(one["listings"][0]["draft"]["description"], std::string(281, 'd'));
    EXPECT_EQ(one["purchases"], json::array()) << "a draft asked for by id is all that is shown";
    EXPECT_EQ(queue("codex", {{"proposal_id", 99999}}),
              error("This app has no listing draft #99999. Use an id that get_proposals lists for app_id " + app.id +
                    "."));
    EXPECT_EQ(json::parse(queue("codex", {{"locale", "de"}}).text)["listings"], json::array())
        << "a listing locale must match exactly";
    // A number given as a string is refused, not converted.
    EXPECT_EQ(queue("codex", {{"limit", "20"}}), error("Unexpected data: limit must be an integer, not a string."));

    // A flag takes a draft out of the reviewer's own queue just as an ok does: what counts is that
    // the agent has given a verdict.
    submit("codex", json::array({{{"proposal_id", german}, {"verdict", "flag"}, {"note", "Wrong"}},
                                 {{"proposal_id", british}, {"verdict", "ok"}},
                                 {{"purchase_draft_id", purchase}, {"verdict", "ok"}}}));
    EXPECT_EQ(queue("codex"), ok("Nothing to review for codex: everything is either yours or already reviewed by you."));
    // The three are the German draft codex flagged, the British one it gave an ok, and the French
    // one it wrote.
    EXPECT_EQ(json::parse(queue("gemini").text)["listings"].size(), 3u) << "other agents still see them";
    EXPECT_EQ(call(serverFor("codex"), "get_review_queue", {{"app_id", "nope"}}),
              error(lumo::testing::unknownApp("nope")));
    EXPECT_EQ(call(serverFor("codex"), "get_review_queue", json::object()), error("Unexpected data: Missing app_id"));
}

TEST_F(ReviewTools, StringDraftsAreCappedByTheLimitAndMatchListingLocales) {
    const std::string catalog = temp.file("Localizable.xcstrings");
    // The catalog holds the key greeting, with an English text and a comment, but not the key
    // missing, so the drafts below cover both cases.
    std::ofstream(catalog) << R"({
  "sourceLanguage" : "en",
  "strings" : {
    "greeting" : {
      "comment" : "On the home screen",
      "localizations" : {
        "en" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Good morning"
          }
        }
      }
    }
  },
  "version" : "1.0"
}
)";
    store.saveStringDrafts(app.id, "fr", {{"fr", "greeting", "Bonjour", std::nullopt, "claude"},
                                          {"fr", "missing", "Absent", std::nullopt, "claude"}});
    store.saveStringDrafts(app.id, "de", {{"de", "greeting", "Guten Morgen", std::nullopt, "claude"}});
    // Three drafts wait in the store, yet none is shown until the app has a string catalog set.
    EXPECT_EQ(queue("codex"), ok("Nothing to review for codex: everything is either yours or already reviewed by you."))
        << "no strings source chosen";
    store.setAppSetting(app.id, "stringCatalog", catalog, 1);

    // A limit of 0 still returns one string, so the limit is raised to at least 1. The waiting
    // count isn't cut and reports all three.
    const auto capped = json::parse(queue("codex", {{"limit", 0}}).text);
    EXPECT_EQ(capped["strings_waiting"], 3);
    EXPECT_EQ(capped["strings"], json::array({{{"language", "de"},
                                               {"key", "greeting"},
                                               {"english", "Good morning"},
                                               {"comment", "On the home screen"},
                                               {"translation", "Guten Morgen"},
                                               {"author", "claude"}}}));
    // Drafts are stored under fr and still match the listing locale fr-FR, unlike listings, which
    // need the exact locale.
    const auto french = json::parse(queue("codex", {{"locale", "fr-FR"}}).text);
    EXPECT_EQ(french["strings_waiting"], 2);
    // The catalog doesn't know this key, so the key itself stands in for the English text and no
    // comment is given.
    EXPECT_EQ(french["strings"][1], (json{{"language", "fr"},
                                          {"key", "missing"},
                                          {"english", "missing"},
                                          {"translation", "Absent"},
                                          {"author", "claude"}}));

    EXPECT_EQ(submit("codex", json::array({{{"language", "fr"}, {"key", "greeting"}, {"verdict", "ok"}}})),
              ok("Saved 1 review as codex."));
    // The reviewed French greeting no longer counts, which leaves the German greeting and the
    // French key missing.
    EXPECT_EQ(json::parse(queue("codex", {{"limit", 500}}).text)["strings_waiting"], 2);
}

TEST_F(ReviewTools, TheQueueShowsCurrentScreenshotWordsOfOtherAgents) {
    // Made from version 2 of the en-US words, the version saved below, so it is current and waits
    // for review. The extra fields have to reach the reviewer.
    auto german = shots("de-DE", 1, 2);
    german.keptAsIs = "The app's name stays";
    german.ruleNotes = std::vector<std::string>{"1 headline: too long"};
    // The approval is for version 1 but the words are at version 2, so they wait again.
    auto spanish = shots("es-ES", 2, 2);
    spanish.approvedVersion = 1;
    spanish.approvedAt = 1'700'000'000;
    spanish.approvedBy = "gemini";
    // Approved at its present version, so it has to stay out of the queue.
    auto italian = shots("it-IT", 1, 2);
    italian.approvedVersion = 1;
    italian.approvedAt = 1'700'000'000;
    italian.approvedBy = "gemini";
    // French was made from version 1 of the main words, now at 2, and is left out as stale.
    // Japanese is left out because codex wrote it.
    saveShots({shots("en-US", 2, std::nullopt), german, spanish, italian, shots("fr-FR", 3, 1), shots("ja", 1, 2, "codex")});

    const auto all = json::parse(queue("codex").text)["screenshot_copy"];
    const json mainItems = json::array({{{"headline", "Plan less en-US"}, {"subheadline", "Do more"}}});
    // A translation carries the main-language items as its source, so the reviewer can compare
    // them. The en-US entry has no source, being the source itself.
    EXPECT_EQ(all, json::array({{{"screenshot_locale", "de-DE"},
                                 {"version", 1},
                                 {"author", "claude"},
                                 {"items", json::array({{{"headline", "Plan less de-DE"}, {"subheadline", "Do more"}}})},
                                 {"source", mainItems},
                                 {"kept_as_is", "The app's name stays"},
                                 {"rule_notes", json::array({"1 headline: too long"})}},
                                {{"screenshot_locale", "en-US"}, {"version", 2}, {"author", "claude"}, {"items", mainItems}},
                                {{"screenshot_locale", "es-ES"},
                                 {"version", 2},
                                 {"author", "claude"},
                                 {"items", json::array({{{"headline", "Plan less es-ES"}, {"subheadline", "Do more"}}})},
                                 {"source", mainItems}}}))
        << "approved, stale and own words stay out; an approval of an older version does not count";
    const auto germanOnly = json::parse(queue("codex", {{"locale", "de-DE"}}).text);
    ASSERT_EQ(germanOnly["screenshot_copy"].size(), 1u);
    EXPECT_EQ(germanOnly["screenshot_copy"][0]["screenshot_locale"], "de-DE");
    EXPECT_FALSE(germanOnly.contains("note"));

    // The version may be given, as for de-DE, or left out, as for the other two, which then means
    // the words as they stand now.
    submit("codex", json::array({{{"screenshot_locale", "de-DE"}, {"version", 1}, {"verdict", "ok"}},
                                 {{"screenshot_locale", "en-US"}, {"verdict", "flag"}, {"note", "Too vague"}},
                                 {{"screenshot_locale", "es-ES"}, {"verdict", "ok"}}}));
    EXPECT_EQ(queue("codex"), ok("Nothing to review for codex: everything is either yours or already reviewed by you."));

    // Replaces all the sets, so the en-US words are gone. The queue is read as gemini because
    // codex has already reviewed version 1 of the German words.
    saveShots({shots("de-DE", 1, std::nullopt)});
    EXPECT_EQ(json::parse(queue("gemini").text)["screenshot_copy"][0]["screenshot_locale"], "de-DE")
        << "without main-language words a translation written from none is current";
}

TEST_F(ReviewTools, ScreenshotWordsAreApprovedByIndependentOksInEveryLanguage) {
    saveShots({shots("en-US", 2, std::nullopt), shots("de-DE", 1, 2)});
    clock.advance(60);
    // Unlike a listing, the main language's screenshot words can be approved by another agent's
    // ok.
    EXPECT_EQ(submit("codex", json::array({{{"screenshot_locale", "en-US"}, {"version", 2}, {"verdict", "ok"}}})),
              ok("Saved 1 review as codex. Approved by your review: en-US screenshot words."));
    EXPECT_EQ(storedShots("en-US").approvedVersion, 2);
    EXPECT_EQ(storedShots("en-US").approvedBy, "codex");
    EXPECT_EQ(storedShots("en-US").approvedAt, clock.now());
    // The subject includes the version, so an ok belongs to the words that were read and doesn't
    // carry over to later ones.
    EXPECT_EQ(store.reviews(app.id, ScreenshotCopy::reviewSubject("en-US", 2)).size(), 1u);

    // helper-one has no recorded company, so its ok is saved and a second reviewer is still
    // needed.
    EXPECT_EQ(submit("helper-one", json::array({{{"screenshot_locale", "de"}, {"verdict", "ok"}}})),
              ok("Saved 1 review as helper-one. Still needs another reviewer: de-DE screenshot words. Outside the main "
                 "language a draft is approved by an ok from an agent of a different AI company than the writer, or by "
                 "two separate agents' oks."))
        << "the catalog resolves de to de-DE";
    EXPECT_FALSE(storedShots("de-DE").approvedVersion);

    // The flag is saved. The second item names version 5 while the stored words are at version 1,
    // so it is refused, because a verdict must refer to the words the agent read. The third names
    // a locale with no words.
    EXPECT_EQ(submit("gemini", json::array({{{"screenshot_locale", "en-US"}, {"verdict", "flag"}, {"note", "Vague"}},
                                            {{"screenshot_locale", "de-DE"}, {"version", 5}, {"verdict", "ok"}},
                                            {{"screenshot_locale", "pt-BR"}, {"verdict", "ok"}}})),
              ok("Saved 1 review as gemini. Flagged screenshot words go back to their writer.\nNot saved:\nde-DE: the "
                 "words changed since version 5; read the queue again\npt-BR: no screenshot words waiting"));
    // One flag withdraws the approval codex gave, and both the version and the name of the
    // approver are cleared.
    EXPECT_FALSE(storedShots("en-US").approvedVersion);
    EXPECT_FALSE(storedShots("en-US").approvedBy);

    // The writer can't review its own words, and as the call has no other item the refusal is an
    // error.
    EXPECT_EQ(
        submit("claude", json::array({{{"screenshot_locale", "de-DE"}, {"verdict", "ok"}}})),
        error(
            "Unexpected data: No review was saved:\nshots:de-DE#1: you wrote this one; another agent has to "
            "review it"));
    // This ok comes from another company than the writer's and approves the words at once.
    EXPECT_EQ(submit("codex", json::array({{{"screenshot_locale", "de-DE"}, {"verdict", "ok"}}})),
              ok("Saved 1 review as codex. Approved by your review: de-DE screenshot words."));
    EXPECT_EQ(storedShots("de-DE").approvedBy, "codex");
}

TEST_F(ReviewTools, UnreadableScreenshotWordsAreNeverReviewedOrOverwritten) {
    // Valid JSON, but the set has nothing except its locale, so it can't be read as screenshot
    // words.
    const std::string broken = R"({"sets":{"de-DE":{"locale":"de-DE"}}})";
    store.setAppSetting(app.id, ScreenshotCopy::settingKey, broken, 1);
    EXPECT_EQ(submit("codex", json::array({{{"screenshot_locale", "de-DE"}, {"verdict", "ok"}}})),
              error("Unexpected data: No review was saved:\nde-DE: no screenshot words waiting"));
    // Compares the raw text, since writing back a copy that failed to load would wipe out what is
    // stored.
    EXPECT_EQ(store.appSetting(app.id, ScreenshotCopy::settingKey), broken);
}

TEST_F(ReviewTools, WordsSavedDuringTheCallAreKeptWhenTheApprovalIsWrittenBack) {
    // The trigger below is stored in the database file, so it fires for the server's insert too,
    // although another connection created it. That places the French write between the reading of
    // the words and the writing of the approval.
    saveShots({shots("en-US", 2, std::nullopt)});
    // The window saves French words while the review is being recorded.
    lumo::SQLite(temp.file("Lumo.sqlite"))
        .exec(R"(CREATE TRIGGER window_writes AFTER INSERT ON reviews BEGIN
                   UPDATE app_settings SET value = json_set(value, '$.sets."fr-FR"', json(')" +
              ScreenshotCopy::LocaleSet(shots("fr-FR", 1, 2)).toJSON().dump() + R"(')) WHERE key = 'screenshotCopy';
                 END)");
    EXPECT_EQ(submit("codex", json::array({{{"screenshot_locale", "en-US"}, {"verdict", "ok"}}})),
              ok("Saved 1 review as codex. Approved by your review: en-US screenshot words."));
    EXPECT_EQ(storedShots("en-US").approvedBy, "codex");
    // Writing back the copy read at the start of the call would drop the French set. It survives
    // unchanged only if the approval is applied to the words as stored at that moment.
    EXPECT_EQ(storedShots("fr-FR"), shots("fr-FR", 1, 2));
}

} // namespace
