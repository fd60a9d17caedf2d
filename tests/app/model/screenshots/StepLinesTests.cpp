// A workflow step's detail lines: which are languages' states, which plain lines show, and how
// the languages group by state.
#include "app/model/screenshots/StepLines.h"
#include "app/model/screenshots/StepsPanelRows.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// Name lookup handed to groupsOfLines. The angle brackets prove that a name in a group went
// through this function and isn't the bare code.
std::string codeAsName(const std::string& code) {
    return "<" + code + ">";
}

} // namespace

// A line belongs to a language when the part before its first colon, once trimmed, has the shape
// of a code and something follows the colon. Otherwise the whole line comes back untouched as
// text, with no locale.
TEST(StepLines, ParsesLocaleLinesAndLeavesOtherLinesWhole) {
    // The near misses matter as much as the matches: "es:   " has a blank text and is accepted,
    // while "fr:" has nothing after the colon and stays a plain line. Capitals, a third part or
    // eight characters also stop the prefix from being a code.
    const struct {
        const char* line;
        std::optional<std::string> locale;
        const char* text;
    } cases[] = {
        {"fr: approved — x", "fr", "approved — x"},
        {"zh-Hant: missing", "zh-Hant", "missing"}, // seven characters: still a code
        {"  de :\tflagged ", "de", "flagged"},
        {"\u00A0it\u00A0: done\u3000", "it", "done"},             // Unicode blanks trim too
        {"es:   ", "es", ""},                                     // a blank text is still a text
        {"pt-BR:a: b", "pt-BR", "a: b"},                          // only the first colon splits
        {":it: done", "it", "done"},                              // a leading empty part is dropped
        {"zh-Hantx: missing", std::nullopt, "zh-Hantx: missing"}, // eight characters
        {"zh-Ha-nt: missing", std::nullopt, "zh-Ha-nt: missing"},
        {"Next: call file_captures", std::nullopt, "Next: call file_captures"},
        {"fr:", std::nullopt, "fr:"},
        {"fr", std::nullopt, "fr"},
        {"FR: done", std::nullopt, "FR: done"},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Compares locale and text together, so a line that is split correctly but trimmed wrongly
        // still fails.
        EXPECT_EQ(StepLine::parse(c.line), (StepLine{c.locale, c.text})) << c.line;
    }
}

TEST(StepLines, ShowsAtMostThreePlainLinesNamingNoTool) {
    // The limit applies after the filtering. The language line and the one naming file_captures
    // drop out first, which leaves five, and the first three of those show. Cutting to three
    // before filtering would leave just "One".
    EXPECT_EQ(StepLines::shownPlainLines(
                  {"One", "fr: approved", "Run file_captures next", "Two", "Three", "Four", "Five"}),
              (std::vector<std::string>{"One", "Two", "Three"}));
    // A word with an underscore only counts as a tool when it is lower-case.
    EXPECT_EQ(StepLines::shownPlainLines({"Use MAX_SIZE", "see a_b", "set_up_"}),
              (std::vector<std::string>{"Use MAX_SIZE"}));
    // The whole word counts: a trailing underscore or a digit makes it no tool name.
    EXPECT_EQ(StepLines::shownPlainLines({"ends ab_", "has x_9", "then get_proposals."}),
              (std::vector<std::string>{"ends ab_", "has x_9"}));
    // No lines in gives no lines out, with no filler text.
    EXPECT_TRUE(StepLines::shownPlainLines({}).empty());
}

TEST(StepLines, StatesAreCutAtEveryDash) {
    // The state is the first non-empty piece between dashes, trimmed afterwards. That order
    // explains the odd rows: in "— —" the piece between the dashes is a blank, so it is not empty,
    // gets picked and then trims to "". A text of nothing but dashes has no piece at all and is
    // returned whole.
    const struct {
        const char* status;
        const char* state;
    } cases[] = {
        {"approved — 6 images", "approved"},
        {"approved", "approved"},
        {"  flagged\t– too long", "flagged"},
        {"— missing", "missing"}, // the empty piece before the dash is dropped
        {"—\t– missing — x", ""}, // a blank first piece trims to nothing
        {"— —", ""},
        {"——", "——"}, // dashes only: kept as it is
        {"", ""},
        {"in progress - 3 of 5", "in progress - 3 of 5"}, // a hyphen is no dash
        {"\u00A0approved\u202F— 2", "approved"},          // no-break spaces trim like blanks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepLines::stateOf(c.status), c.state) << c.status;
    }
}

TEST(StepLines, TonesFollowTheStatesBeginning) {
    // The match is on the beginning of the state and is case-sensitive: "doneness" counts as done,
    // while "Approved" with a capital falls through to okay, the tone for any state not
    // recognised, the empty one included.
    const struct {
        const char* state;
        Tone tone;
    } cases[] = {
        {"flagged", Tone::bad},  {"approved", Tone::good}, {"done", Tone::good},    {"doneness", Tone::good},
        {"missing", Tone::none}, {"Approved", Tone::okay}, {"waiting", Tone::okay}, {"", Tone::okay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepLines::toneOf(c.state), c.tone) << c.state;
}

TEST(StepLines, GroupsLanguagesByStateInFirstSeenOrder) {
    // The input mixes in a plain line, which joins no group, and gives de twice, which is kept
    // twice. States are compared exactly, so "Approved" and "approved" form separate groups with
    // different tones. Text after the dash plays no part in the grouping.
    const auto groups = StepLines::groupsOfLines(
        {"Captures are in place", "de: flagged — headline too long", "fr: approved — 6 images",
         "es: flagged – crop", "ja: Approved", "it: approved", "zh-Hant: missing", "de: flagged"},
        codeAsName);
    EXPECT_EQ(groups, (std::vector<StepStateGroup>{
                          {"flagged", Tone::bad, {"<de>", "<es>", "<de>"}},
                          {"approved", Tone::good, {"<fr>", "<it>"}},
                          {"Approved", Tone::okay, {"<ja>"}},
                          {"missing", Tone::none, {"<zh-Hant>"}},
                      }));
    // The lead capitalises the state and counts the names, not the distinct languages: de, es and
    // de again make 3.
    EXPECT_EQ(groups[0].lead(), "Flagged (3): ");
    EXPECT_EQ(groups[1].lead(), "Approved (2): ");
    EXPECT_TRUE(StepLines::groupsOfLines({}).empty());
}

TEST(StepLines, NamesComeFromTheCatalogElseTheCode) {
    // No lookup function is passed here, so the built-in one names the languages. A code it
    // doesn't know stands for itself, and an entry without a locale still takes its place in the
    // group under an empty name.
    const auto groups =
        StepLines::groups({{"fr-FR", "approved — x"}, {"qqq", "approved"}, {std::nullopt, "approved"}});
    // Stops the test before groups[0] is read from an empty list.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].names, (std::vector<std::string>{"French", "qqq", ""}));
}

TEST(StepsPanelRows, PercentAndCountOfDoneSteps) {
    const std::vector<std::string> seven{"done", "done", "done", "next", "waiting", "owner", "waiting"};
    EXPECT_EQ(StepsPanelRows::percentDone(seven), 42); // 300 / 7, rounded down
    EXPECT_EQ(StepsPanelRows::countText(seven), "3 of 7 done");
    EXPECT_EQ(StepsPanelRows::percentDone({"done", "done"}), 100);
    // No steps means no percentage at all, which keeps an empty list distinct from one at 0
    // percent and avoids dividing by zero.
    EXPECT_EQ(StepsPanelRows::percentDone({}), std::nullopt);
}

TEST(StepsPanelRows, ShowsTheTurnsUnlessAllAreAskedFor) {
    const std::vector<std::string> states{"done", "next", "waiting", "owner", "other"};
    // The result holds positions in the given list, not states, so a caller can look the steps up
    // again. The short view keeps next and owner and leaves out a state it doesn't know.
    EXPECT_EQ(StepsPanelRows::visible(states, false), (std::vector<size_t>{1, 3}));
    EXPECT_EQ(StepsPanelRows::visible(states, true), (std::vector<size_t>{0, 1, 2, 3, 4}));
    // The count covers the whole list, hidden and shown steps alike: 5 here, though two are
    // visible.
    EXPECT_EQ(StepsPanelRows::toggleLabel(states, false), "All 5 steps");
    EXPECT_EQ(StepsPanelRows::toggleLabel(states, true), "Show only what's next");

    const std::vector<std::string> allDone{"done", "done", "done"};
    EXPECT_TRUE(StepsPanelRows::visible(allDone, false).empty());
    // With all steps done the short view is empty and offers no toggle. If the full list is
    // already open, the label remains, so that it can be folded again.
    EXPECT_EQ(StepsPanelRows::toggleLabel(allDone, false), std::nullopt);
    EXPECT_EQ(StepsPanelRows::toggleLabel(allDone, true), "Show only what's next");
}

TEST(StepsPanelRows, LooksFollowTheState) {
    EXPECT_EQ(StepsPanelRows::look("waiting").titleColor, ColorToken::secondaryText);
    EXPECT_TRUE(StepsPanelRows::look("owner").emphasised);
    EXPECT_EQ(StepsPanelRows::look("next").stripOpacity, 0.45);
    // A state outside the known ones gets a plain look and no spoken words, so an unfamiliar value
    // still draws a row.
    const auto unknown = StepsPanelRows::look("paused");
    EXPECT_EQ(unknown.symbol, "circle");
    EXPECT_EQ(unknown.symbolColor, ColorToken::accent);
    EXPECT_EQ(unknown.stripColor, ColorToken::border);
    EXPECT_FALSE(unknown.emphasised);
    EXPECT_EQ(StepsPanelRows::spokenState("paused"), "");
    EXPECT_EQ(StepsPanelRows::spokenState("done"), "Done");
    EXPECT_EQ(StepsPanelRows::spokenState("waiting"), "Waiting for an earlier step");
}
