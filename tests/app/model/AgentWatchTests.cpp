/*
 * Plays an agent at work beside the window: calls and keywords are written straight into the
 * store, and only the model's poll, run by the test clock, can notice them. The clock moves
 * through advance(), with a poll every two seconds. A poll that finds a change can do two things,
 * reload the values from the store and, when following is on, move the selection and the step to
 * the newest call. Reloads show as a rising portfolio revision, which is how the tests count them.
 */
#include "ModelFixture.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "store/AgentActivity.h"

namespace lumo::testing {
namespace {

// Two apps are enough to see the selection move: tests start on "a", and a call on "b" is what may
// pull it away.
class AgentWatch : public ModelFixture {
protected:
    void SetUp() override {
        addApp("a", "Alpha");
        addApp("b", "Beta");
        addKeyword("b", "us", "beta term", {8});
    }

    // What the MCP server writes for one tool call.
    void agentCall(const std::optional<std::string>& appID, const std::string& step) {
        // The step is passed as plain text, as an agent would send it, so tests can also give a
        // name that is no step.
        AgentActivity::record(*server, "claude", "add_keywords", appID, "Added keywords", true, step,
                              schedule.now());
    }

    // Ends with "a" selected and the apps loaded, which following needs: a call on an app the
    // window doesn't know is not followed.
    void startFollowing(bool follow) {
        model().setFollowAgents(follow);
        model().setSelectedAppID("a");
        model().reloadApps();
        settle();
    }
};

TEST_F(AgentWatch, AnAgentsWritePicksUpAtTheNextTick) {
    startFollowing(true);
    agentCall("a", "overview"); // the first poll only records the newest id
    advance(2);
    ASSERT_TRUE(model().portfolio().lastActivityID());
    EXPECT_EQ(model().selectedAppID(), "a");

    // Four quiet seconds, so that the limit of one reload in four seconds can't hold back the one
    // expected next.
    advance(4);
    server->addKeyword("b", "de", "neues wort", std::nullopt, std::nullopt, std::nullopt, "agent");
    agentCall("b", "languages");
    const int64_t revision = model().portfolio().revision();
    advance(2);
    EXPECT_EQ(model().selectedAppID(), "b");
    EXPECT_EQ(model().step(), Step::languages);
    // Exactly one more: the new keyword and the recorded call are picked up by a single reload.
    EXPECT_EQ(model().portfolio().revision(), revision + 1);
    std::vector<std::string> terms;
    for (const KeywordStatus& status : model().keywords().statuses())
        terms.push_back(status.keyword.term);
    EXPECT_EQ(terms, (std::vector<std::string>{"beta term", "neues wort"}));
}

TEST_F(AgentWatch, CallsThatCannotBeFollowedAreStillRecorded) {
    startFollowing(true);
    agentCall("a", "overview");
    advance(2);
    // The cases share one model and run in order. The first two expect "a" to stay selected, so
    // the one that moves to "b" has to come last.
    const struct {
        std::optional<std::string> appID;
        std::string step;
        std::optional<std::string> selected;
        Step expectedStep;
    } cases[] = {
        {"untracked", "languages", "a", Step::overview},  // not an app of the window
        {std::nullopt, "languages", "a", Step::overview}, // a tool about no app
        {"b", "somewhere", "b", Step::overview},          // an unknown step keeps the step
    };
    for (const auto& call : cases) {
        agentCall(call.appID, call.step);
        advance(2);
        EXPECT_EQ(model().selectedAppID(), call.selected) << call.step;
        EXPECT_EQ(model().step(), call.expectedStep) << call.step;
        // The newest call is at the front, and its id is kept even when the call led nowhere;
        // otherwise it would look new at the next poll.
        EXPECT_EQ(model().portfolio().lastActivityID(), model().portfolio().activity().front().id);
    }
}

// The calls are still read, so both are in the activity; only the selection is left alone.
TEST_F(AgentWatch, WithoutFollowingTheSelectionStays) {
    startFollowing(false);
    agentCall("a", "overview");
    advance(2);
    agentCall("b", "languages");
    advance(2);
    EXPECT_EQ(model().selectedAppID(), "a");
    EXPECT_EQ(model().portfolio().activity().size(), 2u);
}

TEST_F(AgentWatch, OnlyTheNewerOfTwoCallsBetweenTicksIsFollowed) {
    startFollowing(true);
    agentCall("a", "overview");
    advance(2);
    // Both are written before one poll, and the later one wins, so "b" and its step are never
    // settled on.
    agentCall("b", "english");
    agentCall("a", "pricing");
    advance(2);
    EXPECT_EQ(model().selectedAppID(), "a");
    EXPECT_EQ(model().step(), Step::pricing);
}

TEST_F(AgentWatch, ChangesEverySecondReloadAtMostEveryFourSeconds) {
    startFollowing(false);
    const int64_t start = model().portfolio().revision();
    std::vector<int64_t> revisions;
    for (int second = 0; second < 10; ++second) {
        agentCall("a", "overview");
        advance(1);
        revisions.push_back(model().portfolio().revision() - start);
    }
    // Ticks at 2, 4, 6, 8 and 10 s see a change; reloads run at 2, 6 and 10.
    EXPECT_EQ(revisions, (std::vector<int64_t>{0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

// Ten busy seconds pass without a reload and are made up for by one. The last ten bring nothing
// new and add none, so the waiting change is used up.
TEST_F(AgentWatch, AChangeWhileBusyWaitsForTheOperationToEnd) {
    startFollowing(false);
    const int64_t start = model().portfolio().revision();
    stage().setBusy("Adding Alpha…");
    agentCall("a", "overview");
    advance(10);
    EXPECT_EQ(model().portfolio().revision(), start);
    stage().setBusy(std::nullopt);
    advance(2);
    EXPECT_EQ(model().portfolio().revision(), start + 1);
    advance(10);
    EXPECT_EQ(model().portfolio().revision(), start + 1);
}

TEST_F(AgentWatch, AFailedReloadKeepsTheOldValuesButDropsTheCycle) {
    startFollowing(false);
    model().setSelectedAppID("b");
    settle();
    ASSERT_EQ(model().keywords().statuses().size(), 1u);
    ASSERT_TRUE(model().portfolio().cycles().contains("b"));
    // Both tables an app's newest check is read from: the kept one first, then the keywords' checks.
    exec("ALTER TABLE keywords RENAME TO keywords_gone; "
         "ALTER TABLE app_last_checks RENAME TO app_last_checks_gone;");
    model().reloadFromStore();
    settle();
    EXPECT_EQ(model().keywords().statuses().size(), 1u);
    EXPECT_EQ(model().portfolio().apps().size(), 2u);
    EXPECT_FALSE(model().portfolio().cycles().contains("b"));
}

// The limit itself is outside: at 59 s the call counts within 60, and one second later, at exactly
// 60, it doesn't. Asking needs no new poll, since the age is taken from the clock at that moment.
TEST_F(AgentWatch, RecentActivityCountsRowsYoungerThanTheWindow) {
    AgentActivity::record(*server, "claude", "get_listing", "a", "Read", true, "overview",
                          schedule.now() - 59);
    model().pollAgentActivity();
    settle();
    EXPECT_TRUE(model().recentActivity("a", 60));
    schedule.advance(1);
    EXPECT_FALSE(model().recentActivity("a", 60));
    EXPECT_FALSE(model().recentActivity("b", 600));
}

} // namespace
} // namespace lumo::testing
