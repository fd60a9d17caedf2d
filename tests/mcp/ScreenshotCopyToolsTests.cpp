// propose_screenshot_copy and get_screenshot_copy: agreeing screenshot words language by language.
#include "mcp/ScreenshotToolsFixture.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Review.h"

namespace lumo {
namespace {

using nlohmann::json;

// Proposes screenshot words one language at a time, then checks the answer's text, the stored set
// or the rows that get_screenshot_copy returns. The en-US words come first, and each translation
// records the source version it was written from, so changing the source makes earlier
// translations outdated. Reviews are saved under a subject built from locale and version, and they
// shape the state a row shows. This constant holds the wording shared by successful saves, with %s
// for the locale and %v for the version.
const std::string savedReviewNext =
    " screenshot texts for %s (version %v). Independent agents review them next (get_review_queue): Outside the "
    "main language a draft is approved by an ok from an agent of a different AI company than the writer, or by "
    "two separate agents' oks.";

// Builds the full answer to a save: savedText(2, "de-DE", 1) begins "Saved 2 screenshot texts for
// de-DE (version 1)". Both placeholders must stay in the constant, because replace throws when
// find doesn't locate one.
std::string savedText(int count, const std::string& locale, int version) {
    std::string text = "Saved " + std::to_string(count) + savedReviewNext;
    text.replace(text.find("%s"), 2, locale);
    text.replace(text.find("%v"), 2, std::to_string(version));
    return text;
}

class ScreenshotCopyTools : public testing::ScreenshotToolsFixture {
protected:
    // Merges extra over the basic arguments, so it can add keep_as_is or replace a key. The answer
    // is returned unchecked because many callers expect a refusal.
    testing::ToolAnswer propose(const std::string& locale, const json& items, const json& extra = json::object()) {
        json arguments = {{"app_id", "a"}, {"locale", locale}, {"items", items}};
        arguments.update(extra);
        return call("propose_screenshot_copy", arguments);
    }

    // Reloads the copy from the store and returns a reference into copy_, so the reference
    // outlives this function but not the next call to saved(). A locale without a set makes at()
    // throw.
    const ScreenshotCopy::LocaleSet& saved(const std::string& locale) {
        copy_ = ScreenshotCopy::load("a", store);
        return copy_.sets.at(locale);
    }

    // Parses the whole answer, as get_screenshot_copy puts no line of words before its JSON.
    json rows(const json& extra = json::object()) {
        json arguments = {{"app_id", "a"}};
        arguments.update(extra);
        const auto answer = call("get_screenshot_copy", arguments);
        EXPECT_FALSE(answer.isError) << answer.text;
        return json::parse(answer.text, nullptr, false);
    }

    // Writes the review directly to the store and advances the clock, so reviews keep the order in
    // which a test adds them.
    void review(const std::string& subject, const std::string& reviewer, const std::string& verdict,
                const std::optional<std::string>& note) {
        store.saveReview({"a", subject, reviewer, verdict, std::nullopt, note, clock.now()});
        clock.advance(1);
    }

    // The headline has leading spaces and a trailing no-break space to test trimming, and the
    // second item an empty back-translation, which is allowed in the source language only.
    const json source = {{{"headline", "  Plan your day\u00a0"}, {"subheadline", "All in one place"}},
                         {{"headline", "Track habits"}, {"back_translation", ""}}};
    const json german = {{{"headline", "Plane deinen Tag"}, {"back_translation", "Plan your day"}},
                         {{"headline", "Gewohnheiten"}, {"back_translation", "Habits"}}};

private:
    ScreenshotCopy copy_;
};

TEST_F(ScreenshotCopyTools, TheSourceComesFirstAndIsSavedTrimmedAsTheCallersWords) {
    EXPECT_EQ(propose("de-DE", german),
              (testing::ToolAnswer{"Unexpected data: Propose en-US words first; translations are checked against them.",
                                   true}));
    // The locale is matched without regard to case and saved in its standard form, en-US.
    EXPECT_EQ(propose("EN-us", source), (testing::ToolAnswer{savedText(2, "en-US", 1), false}));
    const auto& set = saved("en-US");
    EXPECT_EQ(set.author, "claude");
    EXPECT_EQ(set.items[0], (ScreenshotCopy::Item{"Plan your day", "All in one place", std::nullopt, std::nullopt}));
    EXPECT_EQ(set.items[1].backTranslation, "") << "an empty back-translation is kept as sent";
    EXPECT_FALSE(set.sourceVersion);
    // The untrimmed words are sent again and still count as the same, so the comparison is made
    // after trimming. It is a normal answer, not an error, and the version stays at 1.
    EXPECT_EQ(propose("en-US", source), (testing::ToolAnswer{"No change: en-US already has these words (unreviewed).", false}));
    EXPECT_EQ(saved("en-US").version, 1);
}

TEST_F(ScreenshotCopyTools, RefusalsSayWhatToFixAndWriteNothing) {
    propose("en-US", source);
    // Takes the whole stored text after a valid save, so that even a small change made by a
    // refused call would show up.
    const std::string before = *setting("screenshotCopy");
    // A back-translation of only spaces counts as missing, and when two items lack one, the first
    // is named. The fifth row shows that keep_as_is can't excuse a wrong count, 1 against 2,
    // though it does let a style problem through.
    const struct {
        std::string locale;
        json items;
        json extra;
        std::string text;
    } cases[] = {
        {"xx", source, json::object(), "xx isn't an App Store Connect listing locale."},
        {"de-DE", json::array(), json::object(), "Give one item per screenshot."},
        {"de-DE",
         {{{"headline", "Plane"}, {"back_translation", "Plan"}},
          {{"headline", "Gewohnheiten"}, {"back_translation", " "}}},
         json::object(),
         "Item 2 needs back_translation (your words rendered back into English)."},
        {"de-DE",
         {{{"headline", "Plane"}, {"back_translation", ""}}, {{"headline", "Ziele"}}},
         json::object(),
         "Item 1 needs back_translation (your words rendered back into English)."},
        {"de-DE",
         {{{"headline", "Plane deinen Tag"}, {"back_translation", "Plan your day"}}},
         {{"keep_as_is", "style"}},
         "Not saved. Fix and propose again:\nall canvases: 1 screenshots, but the source language has 2. "
         "Give one "
         "item per screenshot in the same order."},
        {"de-DE",
         {{{"headline", "Plane  deinen Tag"}, {"back_translation", "x"}},
          {{"headline", "Ziele"}, {"back_translation", "x"}}},
         json::object(),
         "Not saved. Fix and propose again:\n1 headline: Double space."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(propose(c.locale, c.items, c.extra), (testing::ToolAnswer{"Unexpected data: " + c.text, true}));
        EXPECT_EQ(setting("screenshotCopy"), before);
    }
    // Type errors give the argument's path and count from zero, while the messages about wording
    // count items from one.
    EXPECT_EQ(propose("de-DE", {{{"headline", 7}}}).text, "Unexpected data: items[0].headline must be a string, not 7.");
}

TEST_F(ScreenshotCopyTools, KeptProblemsAreStoredWithTheReason) {
    propose("en-US", source);
    const json items = {{{"headline", "Plane  deinen Tag"}, {"back_translation", "x"}}, {{"headline", "Ziele"}, {"back_translation", "x"}}};
    // The double space that is refused without a reason is saved with one, and the short code "de"
    // is stored as de-DE.
    EXPECT_EQ(propose("de", items, {{"keep_as_is", "Brand style"}}).text,
              savedText(2, "de-DE", 1) + "\nKept as is (Brand style): 1 headline: Double space.");
    const auto& set = saved("de-DE");
    EXPECT_EQ(set.keptAsIs, "Brand style");
    // The problem is stored beside the reason, so it stays visible after the save.
    EXPECT_EQ(set.ruleNotes, std::vector<std::string>{"1 headline: Double space."});
    EXPECT_EQ(set.sourceVersion, 1);
}

TEST_F(ScreenshotCopyTools, NewSourceWordsNameTheTranslationsToRedo) {
    propose("en-US", source);
    propose("de-DE", german);
    propose("fr-FR", {{{"headline", "Planifiez"}, {"back_translation", "Plan"}}, {{"headline", "Suivez"}, {"back_translation", "Track"}}});
    // The second wording raises en-US to version 2, while the German and French sets were written
    // from version 1, so both are named.
    EXPECT_EQ(propose("en-US", {{{"headline", "Plan your week"}}, {{"headline", "Track habits"}}}).text,
              savedText(2, "en-US", 2) +
                  "\nThe source wording changed, so these translations need redoing from it: de-DE, fr-FR.");
    // The same German words again are saved from the new source version.
    EXPECT_EQ(propose("de-DE", german).text, savedText(2, "de-DE", 2));
    // Versions are counted per locale: de-DE reaches 2 through its own second save, and
    // sourceVersion 2 separately refers to the en-US words.
    EXPECT_EQ(saved("de-DE").sourceVersion, 2);
}

TEST_F(ScreenshotCopyTools, RowsShowEveryLanguagesStateAndWords) {
    // With no listing and no saved words there is nothing to report, which is an empty list and
    // not an error.
    EXPECT_EQ(rows(), json::array());
    setSetting("listingSnapshot", R"([{"locale":"en-US"},{"locale":"fr-FR"}])");
    EXPECT_EQ(rows(), json::parse(R"([{"locale":"en-US","state":"missing","detail":"Write the source words first."},
                                       {"locale":"fr-FR","state":"missing"}])"));

    propose("en-US", source);
    // Japanese isn't in the listing, yet having saved words is enough to give it a row, after the
    // listing's languages.
    propose("ja", {{{"headline", "一日を計画"}, {"back_translation", "Plan the day"}}, {{"headline", "習慣"}, {"back_translation", "Habits"}}});
    // Three reviews of the same version: the row must come out as flagged despite the first ok,
    // and quote agent-b's note, not the later one from agent-c.
    review(ScreenshotCopy::reviewSubject("ja", 1), "agent-a", "ok", std::nullopt);
    review(ScreenshotCopy::reviewSubject("ja", 1), "agent-b", "OK", "Too literal");
    review(ScreenshotCopy::reviewSubject("ja", 1), "agent-c", "flag", "Later flag");
    const auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    // Fields that were not sent are left out of an item, whereas the empty back-translation that
    // was sent is shown as "".
    EXPECT_EQ(all[0], json::parse(R"({"locale":"en-US","state":"unreviewed",
        "detail":"Needs an independent agent's review (get_review_queue).",
        "items":[{"headline":"Plan your day","subheadline":"All in one place"},
                 {"headline":"Track habits","backTranslation":""}]})"));
    EXPECT_EQ(all[1], json::parse(R"({"locale":"fr-FR","state":"missing"})"));
    EXPECT_EQ(all[2]["locale"], "ja");
    EXPECT_EQ(all[2]["state"], "flagged");
    EXPECT_EQ(all[2]["detail"], "agent-b: Too literal");

    EXPECT_EQ(rows({{"locale", "fr-fr"}}), json::parse(R"([{"locale":"fr-FR","state":"missing"}])"));
    // An empty locale means no filter, so the three rows come back.
    EXPECT_EQ(rows({{"locale", ""}}).size(), 3u);

    propose("en-US", {{{"headline", "Plan your week"}}, {{"headline", "Track habits"}}});
    // An outdated source takes over the detail that quoted agent-b before, since the words must be
    // translated again anyway.
    EXPECT_EQ(rows({{"locale", "ja"}})[0]["detail"], "Written from an older en-US wording; translate the current one.");
}

} // namespace
} // namespace lumo
