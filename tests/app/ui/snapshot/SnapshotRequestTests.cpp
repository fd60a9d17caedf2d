// The picture switches of the real program: which app, step and Settings tab they pick.
#include "ModelFixture.h"
#include "app/ui/snapshot/SnapshotRequest.h"
#include "app/ui/settings/SettingsWindow.h"

#include <QSignalSpy>
#include <QTabWidget>

namespace lumo::testing {
namespace {

// The map is moved into the returned function, which therefore owns its values and can outlive the
// argument. A name that is missing gives nullopt, while one set to "" gives an empty string, so
// tests can tell unset from empty.
SnapshotRequest::Environment environmentOf(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
}

TEST(SnapshotRequestParse, NamesThePartToScrollToOnlyWhenGiven) {
    const auto parsed =
        SnapshotRequest::fromEnvironment(environmentOf({{"LUMO_SNAPSHOT", "/tmp/a.png"},
                                                        {"LUMO_SNAPSHOT_APP", "chess"},
                                                        {"LUMO_SNAPSHOT_SHOW", "visibilityCard"},
                                                        {"LUMO_SNAPSHOT_PRESS", "showAll"},
                                                        {"LUMO_SNAPSHOT_WHOLE", "countries"}}));
    // The result is a variant of a request, a problem text or nothing. Asserting the kind first
    // stops the test before std::get would throw.
    ASSERT_TRUE(std::holds_alternative<SnapshotRequest>(parsed));
    EXPECT_EQ(std::get<SnapshotRequest>(parsed).show, "visibilityCard");
    EXPECT_EQ(std::get<SnapshotRequest>(parsed).press, "showAll");
    EXPECT_EQ(std::get<SnapshotRequest>(parsed).whole, "countries");
    // SHOW and PRESS are set but empty while WHOLE is not set at all; all three have to come out
    // as nullopt.
    const auto without = SnapshotRequest::fromEnvironment(environmentOf(
        {{"LUMO_SNAPSHOT", "/tmp/a.png"}, {"LUMO_SNAPSHOT_SHOW", ""}, {"LUMO_SNAPSHOT_PRESS", ""}}));
    ASSERT_TRUE(std::holds_alternative<SnapshotRequest>(without));
    EXPECT_EQ(std::get<SnapshotRequest>(without).show, std::nullopt);
    EXPECT_EQ(std::get<SnapshotRequest>(without).press, std::nullopt);
    EXPECT_EQ(std::get<SnapshotRequest>(without).whole, std::nullopt);
}

TEST(SnapshotRequestParse, PicksTheAppStepAndTabOrSaysWhatIsWrong) {
    // Each row gives either the step and tab of a valid request or the start of the expected
    // problem. Names must be spelled exactly: "appText" is a step but "App Text" is not, and
    // "Agents" is refused although a tab named agents exists. A step needs an app, and a state to
    // open needs a step.
    const struct {
        std::map<std::string, std::string> environment;
        std::optional<Step> step;
        std::optional<SettingsTab> tab;
        std::string problemStart; // empty: a request
    } cases[] = {
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"}, {"LUMO_SNAPSHOT_APP", "chess"}, {"LUMO_SNAPSHOT_STEP", "appText"}},
         Step::appText,
         std::nullopt,
         ""},
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"}, {"LUMO_SNAPSHOT_SETTINGS", "appleAds"}},
         std::nullopt,
         SettingsTab::appleAds,
         ""},
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"},
          {"LUMO_SNAPSHOT_APP", "chess"},
          {"LUMO_SNAPSHOT_STEP", "App Text"}},
         std::nullopt,
         std::nullopt,
         "LUMO_SNAPSHOT_STEP \"App Text\" is not a step."},
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"}, {"LUMO_SNAPSHOT_STEP", "ship"}},
         std::nullopt,
         std::nullopt,
         "LUMO_SNAPSHOT_STEP needs LUMO_SNAPSHOT_APP"},
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"}, {"LUMO_SNAPSHOT_SETTINGS", "Agents"}},
         std::nullopt,
         std::nullopt,
         "LUMO_SNAPSHOT_SETTINGS \"Agents\" is not a Settings tab."},
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"},
          {"LUMO_SNAPSHOT_APP", "chess"},
          {"LUMO_SNAPSHOT_STEP", "languages"},
          {"LUMO_SNAPSHOT_OPEN", "picker"}},
         Step::languages,
         std::nullopt,
         ""},
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"},
          {"LUMO_SNAPSHOT_APP", "chess"},
          {"LUMO_SNAPSHOT_STEP", "languages"},
          {"LUMO_SNAPSHOT_OPEN", "sheet"}},
         std::nullopt,
         std::nullopt,
         "LUMO_SNAPSHOT_OPEN \"sheet\" is not a state to open."},
        {{{"LUMO_SNAPSHOT", "/tmp/a.png"}, {"LUMO_SNAPSHOT_OPEN", "detail"}},
         std::nullopt,
         std::nullopt,
         "LUMO_SNAPSHOT_OPEN needs LUMO_SNAPSHOT_STEP"},
    };
    for (const auto& c : cases) {
        const auto parsed = SnapshotRequest::fromEnvironment(environmentOf(c.environment));
        // Only the start of the message is compared, so its ending may change without touching the
        // table. A refused environment has no request to look into, hence the continue.
        if (!c.problemStart.empty()) {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.problemStart;
            EXPECT_TRUE(std::get<std::string>(parsed).starts_with(c.problemStart))
                << std::get<std::string>(parsed);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<SnapshotRequest>(parsed)) << c.environment.size();
        const SnapshotRequest& request = std::get<SnapshotRequest>(parsed);
        EXPECT_EQ(request.path, "/tmp/a.png");
        EXPECT_EQ(request.step, c.step);
        EXPECT_EQ(request.settings, c.tab);
    }
    // The third outcome: without LUMO_SNAPSHOT the other switches are neither a request nor a
    // problem.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        SnapshotRequest::fromEnvironment(environmentOf({{"LUMO_SNAPSHOT_APP", "chess"}}))))
        << "nothing is pictured without a file";
}

TEST(SnapshotRequestParse, TakesAWindowWidthInWholePixelsWithinTheWindowsLimits) {
    // Both limits are included: 1100 and 4000 pass, 1099 and 4001 do not. A unit, a sign, a
    // fraction and a number too large for a 32-bit int are refused outright, not trimmed or
    // rounded to something usable.
    const struct {
        std::string text;
        std::optional<int> width; // none: refused
    } cases[] = {{"1100", 1100},          {"1530", 1530},           {"4000", 4000},
                 {"1099", std::nullopt},  {"4001", std::nullopt},   {"900px", std::nullopt},
                 {"-1200", std::nullopt}, {"1200.5", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto& c : cases) {
        const auto parsed = SnapshotRequest::fromEnvironment(
            environmentOf({{"LUMO_SNAPSHOT", "/tmp/a.png"}, {"LUMO_SNAPSHOT_WIDTH", c.text}}));
        if (!c.width) {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
            // The message must quote the text as it was given, closing quote included, so the user
            // sees which value was refused.
            EXPECT_TRUE(std::get<std::string>(parsed).starts_with("LUMO_SNAPSHOT_WIDTH \"" + c.text + "\""));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<SnapshotRequest>(parsed)) << c.text;
        EXPECT_EQ(std::get<SnapshotRequest>(parsed).width, c.width);
    }
}

TEST(SnapshotRequestParse, TakesATimeToSettleInWholeSeconds) {
    // Leaving the variable out gives 20 seconds. Given values run from 1 to 600, both included, so
    // 0 and 601 are the first refused on either side.
    const struct {
        std::optional<std::string> text;
        std::optional<int> seconds; // none: refused
    } cases[] = {{std::nullopt, 20},
                 {"1", 1},
                 {"90", 90},
                 {"600", 600},
                 {"0", std::nullopt},
                 {"601", std::nullopt},
                 {"1.5", std::nullopt},
                 {"soon", std::nullopt}};
    for (const auto& c : cases) {
        std::map<std::string, std::string> variables{{"LUMO_SNAPSHOT", "/tmp/a.png"}};
        // The unset case leaves the name out of the map altogether instead of storing an empty
        // text.
        if (c.text) variables["LUMO_SNAPSHOT_SETTLE"] = *c.text;
        const auto parsed = SnapshotRequest::fromEnvironment(environmentOf(variables));
        // "(unset)" only labels a failure: that case expects 20 seconds, so it never reaches the
        // comparison with the message below.
        const std::string shown = c.text.value_or("(unset)");
        if (!c.seconds) {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << shown;
            EXPECT_TRUE(std::get<std::string>(parsed).starts_with("LUMO_SNAPSHOT_SETTLE \"" + shown + "\""));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<SnapshotRequest>(parsed)) << shown;
        EXPECT_EQ(std::get<SnapshotRequest>(parsed).settleSeconds, *c.seconds);
    }
}

class SnapshotRequestApply : public ModelFixture {};

TEST_F(SnapshotRequestApply, TheStartRoutineShowsTheChosenAppStepAndTab) {
    // The wanted app is the middle one of three, so picking simply the first or the last would not
    // pass.
    addApp("a", "Alpha");
    addApp("b", "Beta");
    addApp("c", "Gamma");
    SnapshotRequest request;
    request.appID = "b";
    request.step = Step::languages;
    request.settings = SettingsTab::agents;
    // The spy has to listen before apply() and start(), or it could miss the signal it counts.
    QSignalSpy settings(&model(), &AppModel::settingsRequested);
    // Applied before the model starts, so the choice has to survive the start routine. Until that
    // has run and settled, ready() must stay false, as a picture taken then would show the wrong
    // state.
    request.apply(model());
    EXPECT_FALSE(request.ready(model()));
    model().start();
    settle();
    EXPECT_EQ(model().selectedAppID(), "b") << "not the all-apps view the start routine picks on its own";
    EXPECT_EQ(model().step(), Step::languages);
    // Settings must be asked for exactly once; the next line reads the first argument of that one
    // signal.
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings.front().front().value<SettingsTab>(), SettingsTab::agents);
    EXPECT_TRUE(request.ready(model()));
}

TEST_F(SnapshotRequestApply, SettingsOpensOnTheNamedTab) {
    SettingsWindow window(model());
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Each tab is checked twice, by the window's own answer and by the title on the tab widget.
    // That catches a tab value that is paired with the wrong page.
    for (const SettingsTab tab : {SettingsTab::appleAds, SettingsTab::account, SettingsTab::agents}) {
        window.showTab(tab);
        EXPECT_EQ(window.currentTab(), tab);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()).toStdString(), SettingsTabs::title(tab));
    }
}

} // namespace
} // namespace lumo::testing
