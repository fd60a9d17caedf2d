/*
 * Checks what one app's panel shows of the agent run, first as a plain value and then in the
 * widgets. The table test hands AgentControlFace::of a runner state and the app "a" and compares
 * the face it returns. The widget tests share a fixture with a fake starter; those that run an
 * agent script its passes first, press a panel's button, settle and then read labels and buttons.
 * A pass without an exit status stays open until stopped, and the clock has to be advanced before
 * the stop is complete.
 */
#include "FakeAgentStarter.h"
#include "ModelFixture.h"
#include "app/model/agent/AgentControlFace.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/ui/agent/ReleaseAgentControl.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "store/AgentActivity.h"

namespace lumo::testing {
namespace {

TEST(AgentControlFace, ShowsTheRunOfThisAppAndOnlyTheStatusOfAnother) {
    struct Case {
        std::string name;
        AgentControlFace::Runner runner;
        AgentControlFace face;
    };
    using P = AgentProvider;
    // A runner row reads provider, running, the run's app, status and answer; a face row reads
    // running, button title, status and result. With a run of "b" under way, "a" gets the status
    // but not "Beta's answer"; once it has ended, "a" gets neither. For its own run an empty
    // answer becomes nullopt, and any other text passes unchanged, trailing space included.
    const std::vector<Case> cases = {
        {"never run", {P::codex, false, std::nullopt, "", ""}, {false, "Run with Codex", std::nullopt, std::nullopt}},
        {"this app running",
         {P::claude, true, "a", "Claude Code · Alpha · pass 1", ""},
         {true, "Run with Claude Code", "Claude Code · Alpha · pass 1", std::nullopt}},
        {"another app running",
         {P::codex, true, "b", "Codex · Beta · pass 2", "Beta's answer"},
         {true, "Run with Codex", "Codex · Beta · pass 2", std::nullopt}},
        {"another app's last run", {P::codex, false, "b", "Agent finished", "Done."},
         {false, "Run with Codex", std::nullopt, std::nullopt}},
        {"this app's last run",
         {P::codex, false, "a", "Agent needs attention", "Drafted.\nUnexpected data: Codex exited (1). "},
         {false, "Run with Codex", "Agent needs attention", "Drafted.\nUnexpected data: Codex exited (1). "}},
        {"empty result", {P::codex, false, "a", "Stopped", ""}, {false, "Run with Codex", "Stopped", std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(AgentControlFace::of(c.runner, "a"), c.face) << c.name;
}

// Selects no app: the panels are given theirs directly, so two of them can show the same runner
// side by side.
class ReleaseAgentControlView : public ModelFixture {
protected:
    void SetUp() override {
        starter = std::make_shared<FakeAgentStarter>();
        useFakeAgents(agentPrograms, starter, folder.file("tmp"));
        alpha = addApp("a", "Alpha");
        beta = addApp("b", "Beta");
    }
    ReleaseAgent& agent() { return model().releaseAgent(); }

    std::shared_ptr<FakeAgentStarter> starter;
    TrackedApp alpha;
    TrackedApp beta;
};

TEST_F(ReleaseAgentControlView, FollowsARunOfAnotherAppWithoutItsResult) {
    agent().setProvider(AgentProvider::codex);
    ScriptedPass hanging;
    hanging.exitStatus = std::nullopt;
    starter->passes = {hanging};
    // Both panels exist before the run starts, so both have to follow the runner's changes.
    ReleaseAgentControl betaPanel(model(), beta);
    ReleaseAgentControl alphaPanel(model(), alpha);
    EXPECT_FALSE(alphaPanel.statusLabel().isVisibleTo(&alphaPanel));

    betaPanel.runButton().click();
    settle();
    // There is one runner for all apps, so Alpha's panel swaps Run for Stop although the run is
    // Beta's.
    EXPECT_TRUE(alphaPanel.stopButton().isVisibleTo(&alphaPanel));
    EXPECT_FALSE(alphaPanel.runButton().isVisibleTo(&alphaPanel));
    EXPECT_EQ(alphaPanel.statusLabel().text(), "Codex · Beta · pass 1");
    EXPECT_FALSE(alphaPanel.resultLabel().isVisibleTo(&alphaPanel));

    // Stopping from Alpha's panel ends Beta's run. It takes two steps: "Stopping…" at once, and
    // "Stopped" after the clock has moved.
    alphaPanel.stopButton().click();
    EXPECT_EQ(betaPanel.statusLabel().text(), "Stopping…");
    advance(0.25);
    EXPECT_EQ(betaPanel.statusLabel().text(), "Stopped");
    EXPECT_TRUE(betaPanel.runButton().isVisibleTo(&betaPanel));
    EXPECT_FALSE(alphaPanel.statusLabel().isVisibleTo(&alphaPanel)) << "another app's finished run";
}

TEST_F(ReleaseAgentControlView, AFailedRunShowsItsErrorUnderTheAnswerAndTheButtonsComeBack) {
    ScriptedPass failing;
    failing.answer = "Could not sign in.";
    failing.exitStatus = 1;
    starter->passes = {failing};
    ReleaseAgentControl panel(model(), alpha);
    panel.reviewButton().click();
    settle();
    // A failed pass is not started again by itself.
    EXPECT_EQ(starter->launches.size(), 1u);
    EXPECT_EQ(panel.statusLabel().text(), "Agent needs attention");
    // Pins the end of the text, where the exit code stands before the agent's words.
    EXPECT_TRUE(panel.resultLabel().text().endsWith("Codex exited (1). Could not sign in."));
    EXPECT_TRUE(panel.reviewButton().isVisibleTo(&panel));
    EXPECT_FALSE(panel.stopButton().isVisibleTo(&panel));
}

TEST_F(ReleaseAgentControlView, TheRunButtonNamesTheWriterAtOnce) {
    agent().setProvider(AgentProvider::claude);
    ReleaseAgentControl panel(model(), alpha);
    // The panel is already built when the provider changes below, so the title must be updated and
    // not just set once.
    EXPECT_EQ(panel.runButton().text(), "Run with Claude Code");
    agent().setProvider(AgentProvider::codex);
    EXPECT_EQ(panel.runButton().text(), "Run with Codex");
}

// The wand is part of the title: it takes the title's colour, not the accent.
TEST_F(ReleaseAgentControlView, TheWandIsInkedLikeItsTitle) {
    ReleaseAgentControl panel(model(), alpha);
    SymbolView* wand = nullptr;
    for (SymbolView* symbol : panel.findChildren<SymbolView*>())
        if (symbol->name() == "wand.and.stars") wand = symbol;
    ASSERT_NE(wand, nullptr);
    wand->adjustSize();
    QImage image(wand->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and the children, so the pixels come from
    // the symbol's own painting.
    wand->render(&image, {}, {}, QWidget::RenderFlags());
    // Searches for the most opaque pixel. Edge pixels are partly transparent and their colour can
    // be off by rounding, so an inner pixel of alpha 255 wins over an edge pixel of 90; the check
    // for more than 200 makes sure one was found.
    QColor ink(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > ink.alpha()) ink = image.pixelColor(x, y);
    ASSERT_GT(ink.alpha(), 200);
    EXPECT_EQ(ink.rgb(), Theme::color(ColorToken::text).rgb());
}

} // namespace
} // namespace lumo::testing
