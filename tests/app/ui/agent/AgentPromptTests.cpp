// "Ask your agent" with the window's agent runner: running the task here, the runner's state as the
// card shows it, and the way to the overview where the run is followed.
#include "FakeAgentStarter.h"
#include "ModelFixture.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/agent/ReleaseAgentControl.h"
#include "app/ui/components/ActionButton.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Alpha is the selected app and Beta the other one. Both share the model's one agent runner, whose
// programs are replaced by a fake starter.
class AgentPromptRun : public ModelFixture {
protected:
    void SetUp() override {
        starter = std::make_shared<FakeAgentStarter>();
        useFakeAgents(agentPrograms, starter, folder.file("tmp"));
        alpha = addApp("a", "Alpha");
        beta = addApp("b", "Beta");
        model().reloadApps();
        model().setSelectedAppID("a");
        settle();
        ScriptedPass hanging;
        // One pass is scripted, and it stays open so that a test can look at the card during the
        // run before calling exit(0) on the process.
        hanging.exitStatus = std::nullopt; // runs until the test ends it
        starter->passes = {hanging};
    }
    // Looks for the text inside the arguments of all launches so far, so it is found even when the
    // agent's prompt wraps it in more words.
    bool launchedWith(const std::string& text) const {
        return std::ranges::any_of(starter->launches, [&](const AgentStarter::Launch& launch) {
            return std::ranges::any_of(launch.arguments, [&](const std::string& argument) {
                return argument.find(text) != std::string::npos;
            });
        });
    }

    // Shared with the runner, so a test can read the launches and end the processes the runner
    // started.
    std::shared_ptr<FakeAgentStarter> starter;
    TrackedApp alpha;
    TrackedApp beta;
};

TEST_F(AgentPromptRun, ARunForAnotherAppHoldsRunAndOffersNoViewButton) {
    // Made before the run begins, so its buttons have to follow the runner's changes and can't
    // rely on what they read when built.
    AgentPrompt prompt(model(), "Localize Alpha.");
    ASSERT_NE(prompt.runButton(), nullptr);
    EXPECT_TRUE(prompt.runButton()->isEnabled());
    EXPECT_FALSE(prompt.viewButton()->isVisibleTo(&prompt)) << "no run yet";

    // The run starts from Beta's own panel while Alpha stays selected: what counts is the app the
    // run was started for.
    ReleaseAgentControl betaPanel(model(), beta);
    betaPanel.runButton().click();
    settle();
    ASSERT_TRUE(model().releaseAgent().running());
    EXPECT_FALSE(prompt.runButton()->isEnabled());
    EXPECT_FALSE(prompt.viewButton()->isVisibleTo(&prompt)) << "Beta's run is not this app's";
    starter->processes.back()->exit(0);
    // The exit is taken in once the clock moves on, so the runner is checked after a quarter of a
    // second and not right after exit(0).
    advance(0.25);
    EXPECT_FALSE(model().releaseAgent().running());
    EXPECT_TRUE(prompt.runButton()->isEnabled());
    EXPECT_FALSE(prompt.viewButton()->isVisibleTo(&prompt));
}

TEST_F(AgentPromptRun, RunInLumoRunsTheTaskAndItsViewButtonLeadsToTheOverview) {
    // Starts away from the overview, so that the view button's jump there can be seen.
    model().setStep(Step::languages);
    AgentPrompt prompt(model(), "Localize Alpha.");
    prompt.runButton()->click();
    settle();
    ASSERT_EQ(starter->launches.size(), 1u);
    EXPECT_TRUE(launchedWith("Localize Alpha.")) << "the card's own text is the prompt";
    // The prompt was given no app: the run belongs to the one selected in the model.
    EXPECT_EQ(model().releaseAgent().appID(), std::optional<std::string>("a"));
    EXPECT_FALSE(prompt.runButton()->isEnabled());
    ASSERT_TRUE(prompt.viewButton()->isVisibleTo(&prompt));
    EXPECT_EQ(prompt.viewButton()->text(), "View progress");

    prompt.viewButton()->click();
    EXPECT_EQ(model().step(), Step::overview);
    prompt.viewButton()->click();
    EXPECT_EQ(model().step(), Step::overview) << "already there: nothing changes";

    starter->processes.back()->exit(0);
    advance(0.25);
    EXPECT_FALSE(model().releaseAgent().running());
    EXPECT_TRUE(prompt.runButton()->isEnabled());
    EXPECT_TRUE(prompt.viewButton()->isVisibleTo(&prompt));
    EXPECT_EQ(prompt.viewButton()->text(), "View result");
    // Leaves the overview again; without this the last check would hold even if the click did
    // nothing.
    model().setStep(Step::languages);
    prompt.viewButton()->click();
    EXPECT_EQ(model().step(), Step::overview);
}

TEST_F(AgentPromptRun, WithNoAppSelectedOnlyCopyAndSettingsShow) {
    model().setSelectedAppID(std::nullopt);
    settle();
    AgentPrompt prompt(model(), "Localize Alpha.");
    // The buttons are not made at all, which is more than hidden: the runButton() and viewButton()
    // pointers are null, so callers have to test them.
    EXPECT_EQ(prompt.runButton(), nullptr);
    EXPECT_EQ(prompt.viewButton(), nullptr);
    // findChildren returns hidden buttons too, so the list of two texts also proves that no hidden
    // Run or View button exists.
    const auto buttons = prompt.findChildren<ActionButton*>();
    QStringList texts;
    for (const ActionButton* button : buttons)
        texts << button->text();
    EXPECT_EQ(texts, (QStringList{"Copy", "Agent settings…"}));
    EXPECT_EQ(buttons.front()->accessibleDescription(), "Copies the task, to paste into a connected agent")
        << "a bare Copy says nothing of what it copies";
}

} // namespace
} // namespace lumo::testing
