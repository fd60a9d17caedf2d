// The sets report, sizes and set-up summary of the screenshots step.
#include "app/model/screenshots/ScreenshotSetTexts.h"
#include "screenshots/ScreenshotReport.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// Each set is given as locale, device, number of images and its problems, in that order; the
// missing sets are plain "locale/device" strings.
ScreenshotReport reportOf(std::vector<ScreenshotReport::Set> sets, std::vector<std::string> missing = {},
                          std::vector<std::string> problems = {}) {
    ScreenshotReport report;
    report.sets = std::move(sets);
    report.missing = std::move(missing);
    report.problems = std::move(problems);
    return report;
}

} // namespace

TEST(ScreenshotSetTexts, SetCellsSayWhatTheCheckFound) {
    const auto report = reportOf({{"en-US", "iphone", 6, {}},
                                  {"de-DE", "iphone", 4, {"too wide"}},
                                  {"fr-FR", "iphone", 3, {"too wide", "has alpha"}}});
    // No report at all means the check hasn't ended, which reads differently from a report that
    // lacks the set, "Not made yet" below.
    EXPECT_EQ(ScreenshotSetTexts::setCell(nullptr, "en-US", "iphone"), (PillText{"…", Tone::none}));
    EXPECT_EQ(ScreenshotSetTexts::setCell(&report, "en-US", "iphone"), (PillText{"6 ready", Tone::good}));
    // One problem outweighs the images that are there: the cell counts the problems and leaves out
    // the four images.
    EXPECT_EQ(ScreenshotSetTexts::setCell(&report, "de-DE", "iphone"), (PillText{"1 problem", Tone::bad}));
    EXPECT_EQ(ScreenshotSetTexts::setCell(&report, "fr-FR", "iphone"), (PillText{"2 problems", Tone::bad}));
    EXPECT_EQ(ScreenshotSetTexts::setCell(&report, "en-US", "ipad"), (PillText{"Not made yet", Tone::none}));
    const auto empty = reportOf({});
    EXPECT_EQ(ScreenshotSetTexts::setCell(&empty, "EN-us", "iphone").text, "Not made yet");
}

TEST(ScreenshotSetTexts, ProblemLinesPutTheFolderFirstAndStopAtEight) {
    // Two folder problems and two sets with five each make twelve lines. The limit of eight keeps
    // both folder lines, all five of de-DE and just the first of fr-FR.
    std::vector<ScreenshotReport::Set> sets{{"de-DE", "iphone", 2, {"a", "b", "c", "d", "e"}},
                                            {"fr-FR", "ipad", 2, {"f", "g", "h", "i", "j"}}};
    const auto lines = ScreenshotSetTexts::problemLines(reportOf(sets, {}, {"folder one", "folder two"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"folder one", "folder two", "de-DE/iphone a", "de-DE/iphone b",
                                               "de-DE/iphone c", "de-DE/iphone d", "de-DE/iphone e",
                                               "fr-FR/ipad f"}));
    EXPECT_TRUE(ScreenshotSetTexts::problemLines(reportOf({})).empty());
}

TEST(ScreenshotSetTexts, SetUpPillCountsFailingSetsBeforeMissingOnes) {
    const ScreenshotReport::Set good{"en-US", "iphone", 3, {}};
    const ScreenshotReport::Set bad{"de-DE", "iphone", 3, {"x", "y"}};
    const std::vector<std::string> threeMissing{"fr-FR/iphone", "es-ES/iphone", "it/iphone"};
    // The pill counts sets, not problems: two failing sets with two problems each give 2, not 4.
    // The three missing sets are not mentioned until no set fails.
    EXPECT_EQ(ScreenshotSetTexts::setupPill(reportOf({bad, good, bad}, threeMissing)),
              (PillText{"2 to fix", Tone::bad}));
    EXPECT_EQ(ScreenshotSetTexts::setupPill(reportOf({good}, threeMissing)),
              (PillText{"3 still to make", Tone::okay}));
    EXPECT_EQ(ScreenshotSetTexts::setupPill(reportOf({good})), (PillText{"All sets pass", Tone::good}));
    // With no set made at all, the pill says so instead of counting the missing ones, and the tone
    // is neutral.
    EXPECT_EQ(ScreenshotSetTexts::setupPill(reportOf({}, threeMissing)),
              (PillText{"Not made yet", Tone::none}));
}

TEST(ScreenshotSetTexts, SummaryHeaderAndWords) {
    ScreenshotBrief brief;
    // The lookup's result is used unchecked, so the first core id has to be one that the device
    // catalog knows.
    brief.devices = {*ScreenshotDevice::find(ScreenshotDevice::coreIDs().at(0))};
    // Only the number of languages enters the summary, so one blank entry is enough.
    brief.languages.resize(1);
    const auto label = brief.devices[0].label;
    // A known template id is replaced by the template's name; an unknown one, like "neon" below,
    // is shown as it stands.
    EXPECT_EQ(ScreenshotSetTexts::setupSummary(brief, "framed"),
              label + " · " + ScreenshotTemplate::all().front().name + " style · 1 language");
    // An empty brief has no device label, so the line starts with the separator.
    EXPECT_EQ(ScreenshotSetTexts::setupSummary(ScreenshotBrief{}, "neon"), " · neon style · 0 languages");
    EXPECT_EQ(ScreenshotSetTexts::templateDescription("neon"), "");

    // Only a count of one takes the singular; zero takes the plural, as the next line shows.
    EXPECT_EQ(ScreenshotSetTexts::header(1, 1), "1 language · 1 device");
    EXPECT_EQ(ScreenshotSetTexts::header(3, 0), "3 languages · 0 devices");

    // Six words go in and the line stops after four. A word's translation follows in brackets only
    // where there is one.
    const std::vector<ScreenshotBrief::Word> words{{"sleep", "dormir"}, {"timer", {}}, {"c", {}},
                                                   {"d", {}},           {"e", {}},     {"f", {}}};
    EXPECT_EQ(ScreenshotSetTexts::searchWordsLine(words), "sleep (dormir) · timer · c · d");

    ScreenshotDevice device;
    device.label = "iPhone";
    // Each size is width by height; several are joined with "or" in the order given here.
    device.sizes = {{1320, 2868}, {1290, 2796}};
    device.requirement = "Required";
    EXPECT_EQ(ScreenshotSetTexts::sizeLine(device), "iPhone: 1320×2868 or 1290×2796 · Required");
}
