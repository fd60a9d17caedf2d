/*
 * Keeps the words on screenshots as one versioned set per locale and decides which of them may be
 * used. A translation records the source version it was written from, and an approval records the
 * version it was given to, so new wording on either side makes the older decision void. Statuses
 * combine these versions with the reviews, while the proposal and approval checks compare incoming
 * words with the stored ones. Sets are kept as JSON in an app's setting, so the app must be in the
 * store before a change is saved.
 */
#include "base/LumoError.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Review.h"
#include "store/StoreFixture.h"

#include <nlohmann/json.hpp>

namespace lumo {
namespace {

using Item = ScreenshotCopy::Item;
using LocaleSet = ScreenshotCopy::LocaleSet;

// By default the set holds one item with just a headline, and it isn't approved. The author is
// fixed as "writer", which matters where someone's own words may not be approved by them.
LocaleSet localeSet(const std::string& locale, int64_t version,
                    std::optional<int64_t> sourceVersion = std::nullopt,
                    std::vector<Item> items = {{"Plan less", std::nullopt, std::nullopt, std::nullopt}}) {
    LocaleSet set;
    set.locale = locale;
    set.items = std::move(items);
    set.author = "writer";
    set.createdAt = 1'700'000'000;
    set.version = version;
    set.sourceVersion = sourceVersion;
    return set;
}

// Fills in the approval directly, without the rules of setApproval, so a test can also set up an
// approval without a name. Call it after the version is final, because it copies that version.
void approve(LocaleSet& set, std::optional<std::string> by = "checker") {
    set.approvedVersion = set.version;
    set.approvedAt = 1'700'000'100;
    set.approvedBy = std::move(by);
}

// The subject names both locale and version, as in "shots:fr-FR#2". The reviewer "rev" reappears
// in front of the note in a status's detail.
Review review(const std::string& subject, const std::string& verdict,
              std::optional<std::string> note = std::nullopt) {
    return {"app", subject, "rev", verdict, std::nullopt, std::move(note), 0};
}

// Each set is stored under its own locale, so a second set for the same locale would replace the
// first.
ScreenshotCopy copyOf(std::initializer_list<LocaleSet> sets) {
    ScreenshotCopy copy;
    for (const auto& set : sets)
        copy.sets[set.locale] = set;
    return copy;
}

TEST(ScreenshotCopy, StatusesFollowTheRulesInOrder) {
    auto source = localeSet("en-US", 3);
    // Approved, but written from source version 2 while the source is at 3: being stale outweighs
    // the approval.
    auto staleApproved = localeSet("de-DE", 1, 2);
    approve(staleApproved);
    auto flagged = localeSet("fr-FR", 2, 3);
    approve(flagged);
    // Its flag was given to version 1 and the set is now at version 2, so the flag no longer
    // counts and the set waits for a new review.
    auto oldFlag = localeSet("it-IT", 2, 3);
    auto anonymous = localeSet("es-ES", 1, 3);
    approve(anonymous, std::nullopt);
    const auto copy = copyOf({source, staleApproved, flagged, oldFlag, anonymous});
    // One flag outweighs an "ok" for the same version. The verdict "OK" isn't the exact word "ok",
    // so en-US comes out as flagged, with "flagged" in place of the note it lacks.
    const std::vector<Review> reviews{review("shots:fr-FR#2", "ok"),
                                      review("shots:fr-FR#2", "flag", "Too long"),
                                      review("shots:it-IT#1", "flag"), review("shots:en-US#3", "OK")};
    const auto statuses =
        copy.statuses({"en-US", "de-DE", "fr-FR", "it-IT", "es-ES", "ja"}, "en-US", reviews);
    // The result follows the order of the requested locales. A locale without a set, here ja,
    // still gets a row, with no version.
    const std::vector<ScreenshotCopy::Status> expected{
        {"en-US", "flagged", 3, "rev: flagged"},
        {"de-DE", "stale", 1, "Written from an older en-US wording; translate the current one."},
        {"fr-FR", "flagged", 2, "rev: Too long"},
        {"it-IT", "unreviewed", 2, "Needs an independent agent's review (get_review_queue)."},
        {"es-ES", "approved", 1, std::nullopt},
        {"ja", "missing", std::nullopt, std::nullopt},
    };
    EXPECT_EQ(statuses, expected);
    // A missing source set comes with advice, unlike the missing translation above, because
    // translations depend on it.
    EXPECT_EQ(ScreenshotCopy{}.statuses({"en-US"}, "en-US", {}).front().detail,
              "Write the source words first.");
}

TEST(ScreenshotCopy, ApprovedItemsNeedTheCurrentSourceVersion) {
    auto source = localeSet("en-US", 3, 7); // a source set is never stale
    approve(source);
    auto current = localeSet("de-DE", 1, 3);
    approve(current);
    auto stale = localeSet("fr-FR", 1, 2);
    approve(stale);
    // The source is at version 3: de-DE was written from 3 and passes, fr-FR from 2 and doesn't.
    const auto copy = copyOf({source, current, stale});
    EXPECT_TRUE(copy.approvedItems("en-US", "en-US"));
    EXPECT_TRUE(copy.approvedItems("de-DE", "en-US"));
    EXPECT_FALSE(copy.approvedItems("fr-FR", "en-US"));
    EXPECT_EQ(copy.statuses({"en-US"}, "en-US", {}).front().state, "approved");

    // Without a source set: a translation that names no source version passes, one that names one doesn't.
    auto loose = localeSet("it-IT", 1);
    approve(loose);
    const auto withoutSource = copyOf({stale, loose});
    EXPECT_FALSE(withoutSource.approvedItems("fr-FR", "en-US"));
    EXPECT_TRUE(withoutSource.approvedItems("it-IT", "en-US"));
    // The status finds no source set to compare with and so doesn't call the set stale, although
    // approvedItems above withholds its words.
    EXPECT_EQ(withoutSource.statuses({"fr-FR"}, "en-US", {}).front().state, "approved");
}

TEST(ScreenshotCopy, ApprovalIsGivenOnceBySomeoneElseToTheCurrentVersion) {
    auto copy = copyOf({localeSet("fr-FR", 2)});
    const auto before = copy;
    // Three approvals without effect: by the set's own author, for version 1 when the set is at 2,
    // and for a locale without a set. None throws, and the last adds no empty set.
    copy.setApproval("fr-FR", 2, true, "writer", 10);
    copy.setApproval("fr-FR", 1, true, "checker", 10);
    copy.setApproval("de-DE", 1, true, "checker", 10);
    EXPECT_EQ(copy, before);

    copy.setApproval("fr-FR", 2, true, "checker", 10);
    // The first approval stands; a second one changes neither the name nor the time.
    copy.setApproval("fr-FR", 2, true, "second", 20);
    EXPECT_EQ(copy.sets["fr-FR"].approvedBy, "checker");
    EXPECT_EQ(copy.sets["fr-FR"].approvedAt, 10);
    // Anyone but the author can withdraw the approval here, not just the one who gave it. All
    // approval fields are cleared, so the copy equals its first state.
    copy.setApproval("fr-FR", 2, false, "second", 30);
    EXPECT_EQ(copy, before);
}

TEST(ScreenshotCopy, ItemsForCanvasKeepSharedItemsInPlace) {
    const std::vector<Item> items{
        {"a", {}, {}, "ipad"}, {"b", {}, {}, {}}, {"c", {}, {}, "iphone"}, {"d", {}, {}, "ipad"}};
    // An item without a canvas belongs to every canvas, so "b" stays between "a" and "d" while the
    // iPhone's "c" drops out. Without a canvas to filter by, all items are returned.
    const auto ipad = ScreenshotCopy::itemsForCanvas(items, "ipad");
    ASSERT_EQ(ipad.size(), 3u);
    EXPECT_EQ(ipad[0].headline + ipad[1].headline + ipad[2].headline, "abd");
    EXPECT_EQ(ScreenshotCopy::itemsForCanvas(items, std::nullopt), items);
    EXPECT_EQ(ScreenshotCopy::reviewSubject("de-DE", 3), "shots:de-DE#3");
}

TEST(ScreenshotCopy, StoredFormIsStableAndStrict) {
    auto set = localeSet("de-DE", 2, 1, {{"Weniger planen", "Mehr tun", "Plan less", "iphone"}});
    // The stored time has whole seconds, so the .75 is lost on encoding. That is why the next
    // comparison is between texts and not between the copies themselves.
    set.createdAt = 1'700'000'000.75;
    set.ruleNotes = std::vector<std::string>{"note"};
    set.keptAsIs = "brand";
    approve(set);
    const auto copy = copyOf({set});
    const std::string text = ScreenshotCopy::encode(copy);
    EXPECT_EQ(text, ScreenshotCopy::encode(*ScreenshotCopy::decode(text)));
    EXPECT_NE(text.find("\"createdAt\":\"2023-11-14T22:13:20Z\""), std::string::npos);
    // Optional fields without a value are left out rather than written as null, and the text has
    // no spaces after its colons.
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);

    // The value is refused as a whole when it has no sets, when a set has no version, when an item
    // has no headline, or when it isn't JSON.
    for (
        const char* bad :
        {R"({})",
         R"({"sets":{"de-DE":{"locale":"de-DE","items":[],"author":"a","createdAt":"2023-11-14T22:13:20Z"}}})",
         R"({"sets":{"de-DE":{"locale":"de-DE","items":[{"subheadline":"x"}],"author":"a","createdAt":"2023-11-14T22:13:20Z","version":1}}})",
         "not json"})
        EXPECT_FALSE(ScreenshotCopy::decode(bad)) << bad;
}

class ScreenshotCopyStore : public testing::StoreFixture {};

TEST_F(ScreenshotCopyStore, UpdateRunsInOneTransactionAndRefusesAnUnreadableValue) {
    addApp("app");
    // An app without a stored value gives an empty copy, not an error.
    EXPECT_TRUE(ScreenshotCopy::load("app", *store).sets.empty());
    ScreenshotCopy::update("app", *store, 100,
                           [](ScreenshotCopy& copy) { copy.sets["en-US"] = localeSet("en-US", 1); });
    EXPECT_EQ(ScreenshotCopy::load("app", *store).sets.at("en-US").version, 1);

    // A failing change writes nothing.
    EXPECT_THROW(ScreenshotCopy::update("app", *store, 200,
                                        [](ScreenshotCopy& copy) {
                                            // The change is made in memory before the error is
                                            // thrown. The set must still be there afterwards,
                                            // which shows that nothing is saved until the function
                                            // returns normally.
                                            copy.sets.clear();
                                            throw LumoError::badData("stop");
                                        }),
                 LumoError);
    EXPECT_EQ(ScreenshotCopy::load("app", *store).sets.size(), 1u);

    // Written past ScreenshotCopy, because encode() wouldn't produce a set without its required
    // fields.
    store->setAppSetting("app", "screenshotCopy", R"({"sets":{"en-US":{"locale":"en-US"}}})", 300);
    // Loading treats an unreadable value as empty. Saving and updating must refuse it, or the next
    // change would overwrite words that are still in the store.
    EXPECT_TRUE(ScreenshotCopy::load("app", *store).sets.empty());
    EXPECT_THROW(ScreenshotCopy::save(ScreenshotCopy{}, "app", *store, 400), LumoError);
    EXPECT_THROW(ScreenshotCopy::update("app", *store, 400, [](ScreenshotCopy&) {}), LumoError);
    EXPECT_EQ(store->appSetting("app", "screenshotCopy"), R"({"sets":{"en-US":{"locale":"en-US"}}})");
}

TEST(ScreenshotCopyChecks, ProposalCountsPerCanvasThenItemChecks) {
    const std::vector<Item> source(5, Item{"Plan less", std::nullopt, std::nullopt, std::nullopt});
    const std::vector<Item> proposed(5, Item{"Weniger planen", std::nullopt, std::nullopt, "c"});
    // Items are counted per canvas, so five against five isn't enough: the group without a canvas
    // has 0 of 5, and canvas "c" has 5 of 0.
    const auto messages = ScreenshotCopy::checkProposal(proposed, "de-DE", source, {});
    // At least two, because checks of the single items may add messages after the counts.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "all canvases: 0 screenshots, but the source language has 5. Give one item per "
                           "screenshot in the same order.");
    EXPECT_EQ(
        messages[1],
        "c: 5 screenshots, but the source language has 0. Give one item per screenshot in the same order.");

    // A headline of white space alone is empty. Numbers count within a canvas, so the third item
    // is "c 2", and the item without a canvas is just "1". The blank subheadline isn't reported,
    // and without source items no counts are compared.
    const std::vector<Item> labelled{{"   ", "   ", {}, "c"}, {"  ", {}, {}, {}}, {"\t", {}, {}, "c"}};
    EXPECT_EQ(ScreenshotCopy::checkProposal(labelled, "en-US", std::nullopt, {}),
              (std::vector<std::string>{"c 1: headline is empty.", "1: headline is empty.",
                                        "c 2: headline is empty."}));
}

TEST(ScreenshotCopyChecks, ApprovalProblemsCompareWithoutWhiteSpace) {
    auto source =
        localeSet("en-US", 1, std::nullopt,
                  {{"Plan less", "Do more", {}, "c1"}, {"Focus", {}, {}, "c2"}, {"Rest", {}, {}, "c2"}});
    approve(source);
    auto french = localeSet("fr-FR", 1, 1, {{"Moins planifier", {}, {}, {}}});
    approve(french);
    // Written from source version 0 while the source is at 1, so its approval no longer holds.
    auto stale = localeSet("de-DE", 1, 0);
    approve(stale);
    const auto copy = copyOf({source, french, stale});
    // "Plan\nless" and "Domore" match "Plan less" and "Do more" because white space is removed
    // before comparing. The one item is enough, as it equals all the words of canvas c1. "FR-fr"
    // finds fr-FR whatever its case, and an empty subheadline equals none.
    const auto texts = nlohmann::json::parse(R"({
        "en-US": [{"headline": "Plan\nless", "subheadline": "Domore"}],
        "FR-fr": [{"headline": "Moins planifier", "subheadline": ""}],
        "de-DE": [],
        "ja": [{"headline": 3}]})");
    EXPECT_EQ(ScreenshotCopy::approvalProblems(texts, copy, "en-US", std::nullopt),
              (std::vector<std::string>{"de-DE: these words aren't approved yet. Screenshots must use "
                                        "approved words (propose_screenshot_copy).",
                                        "ja: these words aren't approved yet. Screenshots must use approved "
                                        "words (propose_screenshot_copy)."}));
    // Without a canvas given, the words must equal those of one canvas: c1 has one item and c2 has
    // two. All three together match neither, although each is approved.
    const auto all = nlohmann::json::parse(R"({"en-US": [{"headline": "Plan less", "subheadline": "Do more"},
                                                       {"headline": "Focus"}, {"headline": "Rest"}]})");
    EXPECT_EQ(
        ScreenshotCopy::approvalProblems(all, copy, "en-US", std::nullopt),
        (std::vector<std::string>{"en-US: differs from the approved words. Use them exactly (line breaks may "
                                  "differ), or propose new words."}));

    auto empty = localeSet("en-US", 1, std::nullopt, {});
    approve(empty);
    const auto emptyCopy = copyOf({empty});
    const auto none = nlohmann::json::parse(R"({"en-US": []})");
    // An approved set without items has no canvas to match, so even an empty list is refused. With
    // a canvas named, its approved items are an empty list too, and the two agree.
    EXPECT_EQ(ScreenshotCopy::approvalProblems(none, emptyCopy, "en-US", std::nullopt).size(), 1u);
    EXPECT_TRUE(ScreenshotCopy::approvalProblems(none, emptyCopy, "en-US", "iphone").empty());
}

} // namespace
} // namespace lumo
