/*
 * Checks how AgentIdentity arrives at a name and a family for the agent using the server. The name
 * comes from the launcher's environment or else from the client's first initialize, and passes
 * through filteredName on the way. A family that can be worked out is stored under "agent-family:"
 * plus that name, and a family already stored there wins. Tests therefore look at both the
 * identity and the store after initialize.
 */
#include "fakes/TempFolder.h"
#include "mcp/AgentIdentity.h"
#include "store/LumoStore.h"

#include <gtest/gtest.h>

using lumo::AgentIdentity;
using lumo::LumoStore;
using lumo::ServerEnvironment;
using nlohmann::json;

namespace {

// Builds the part of the initialize parameters that carries the client's name.
json client(const std::string& name) {
    return {{"clientInfo", {{"name", name}}}};
}

class AgentIdentityTest : public ::testing::Test {
protected:
    lumo::testing::TempFolder temp;
    LumoStore store{temp.file("Lumo.sqlite")};
};

} // namespace

TEST(AgentNameFilter, KeepsLettersNumbersAndFourMarksCutTo40Characters) {
    // Spaces at the ends go and the one inside stays; the exclamation mark is dropped.
    EXPECT_EQ(AgentIdentity::filteredName("  Claude Code!  "), "Claude Code");
    EXPECT_EQ(AgentIdentity::filteredName(" writer/1 "), "writer1");
    EXPECT_EQ(AgentIdentity::filteredName("!?/"), "");
    EXPECT_EQ(AgentIdentity::filteredName("a-b_c.d 9"), "a-b_c.d 9");
    EXPECT_EQ(AgentIdentity::filteredName(std::string(50, 'x')), std::string(40, 'x'));
    // A letter with a combining mark stays whole; an emoji with its modifier goes whole.
    EXPECT_EQ(AgentIdentity::filteredName("Zoe\u0301\U0001F44D\U0001F3FD \u6771\u4EAC\u0661"),
              "Zoe\u0301 \u6771\u4EAC\u0661");
    // The letter and its accent are two code points but count as the 40th character together, so
    // the accent stays and "zz" is cut.
    EXPECT_EQ(AgentIdentity::filteredName(std::string(39, 'x').append("e\u0301zz")),
              std::string(39, 'x').append("e\u0301"));
    // The byte 0xff can't occur in UTF-8. It is dropped by itself, which leaves the spaces on both
    // sides of it next to each other.
    EXPECT_EQ(AgentIdentity::filteredName("bad \xff byte"), "bad  byte");
}

// An ASCII name takes a shorter path than one with any other character: both keep the same bytes.
TEST(AgentNameFilter, AnASCIINameKeepsWhatTheSameNameWithAnAccentKeeps) {
    // Unicode treats this pair as one character, so it is tested in addition to the two single
    // bytes in the loop.
    std::vector<std::string> middles = {"\r\n"};
    for (int byte = 0; byte < 128; ++byte)
        middles.push_back(std::string(1, static_cast<char>(byte)));
    for (const auto& middle : middles) {
        // The letters around the middle keep a space or line break away from the ends, where it
        // would be trimmed and prove nothing.
        const std::string name = "x" + middle + "y";
        EXPECT_EQ(AgentIdentity::filteredName(name) + "\u00e9", AgentIdentity::filteredName(name + "\u00e9"))
            << static_cast<int>(middle[0]);
    }
}

TEST_F(AgentIdentityTest, TheLauncherNameWinsOverTheClientAndIsTrimmedEverywhere) {
    AgentIdentity identity(ServerEnvironment::fixed({{"LUMO_AGENT_NAME", " writer/1 "}}));
    // The launcher's name is there, already filtered, before initialize is called.
    EXPECT_EQ(identity.name(), "writer1");
    identity.initialize(client("Claude Code"), store);
    EXPECT_EQ(identity.name(), "writer1");
}

TEST_F(AgentIdentityTest, AnEmptyFilteredNameKeepsThePreviousOne) {
    // Nothing is left of this name after filtering, but the client's name does not take its place:
    // the fallback "agent" stays.
    AgentIdentity launcherSlashes(ServerEnvironment::fixed({{"LUMO_AGENT_NAME", "///"}}));
    launcherSlashes.initialize(client("Claude Code"), store);
    EXPECT_EQ(launcherSlashes.name(), "agent");

    AgentIdentity punctuation(ServerEnvironment::fixed({}));
    punctuation.initialize(client("!!!"), store);
    EXPECT_EQ(punctuation.name(), "agent");
}

TEST_F(AgentIdentityTest, TheNameIsSettledByTheFirstInitialize) {
    AgentIdentity identity(ServerEnvironment::fixed({}));
    identity.initialize(client("  Claude Code!  "), store);
    // The second client changes neither name nor family, and no family is stored under its name.
    identity.initialize(client("codex"), store);
    EXPECT_EQ(identity.name(), "Claude Code");
    EXPECT_EQ(identity.family(), "anthropic");
    EXPECT_EQ(store.setting("agent-family:Claude Code"), "anthropic");
    EXPECT_FALSE(store.setting("agent-family:codex"));
}

TEST_F(AgentIdentityTest, FamiliesComeFromTheLauncherFirst) {
    AgentIdentity named(ServerEnvironment::fixed({}));
    named.initialize(client("codex-mcp-client"), store);
    EXPECT_EQ(named.family(), "openai");
    EXPECT_EQ(store.setting("agent-family:codex-mcp-client"), "openai");

    // A name that points to no known family leaves it unset and writes nothing to the store.
    AgentIdentity unknown(ServerEnvironment::fixed({}));
    unknown.initialize(client("helper"), store);
    EXPECT_EQ(unknown.family(), std::nullopt);
    EXPECT_FALSE(store.setting("agent-family:helper"));

    AgentIdentity declared(
        ServerEnvironment::fixed({{"LUMO_AGENT_NAME", "w1"}, {"LUMO_AGENT_FAMILY", "OpenAI "}}));
    declared.initialize(client("claude-code"), store);
    // The declared family is put in small letters but keeps its trailing space, and it wins over
    // the one the client's name suggests.
    EXPECT_EQ(declared.family(), "openai ");
    EXPECT_EQ(store.setting("agent-family:w1"), "openai ");

    // The launcher's model names the company even when the client's own name says another.
    AgentIdentity modelled(
        ServerEnvironment::fixed({{"LUMO_AGENT_NAME", "w2"}, {"LUMO_AGENT_MODEL", "gpt-5"}}));
    modelled.initialize(client("claude-code"), store);
    EXPECT_EQ(modelled.family(), "openai");
}

TEST_F(AgentIdentityTest, AStoredFamilyIsNeverReplacedByAnother) {
    // Stored before initialize, this differs from the family the client's name would give, so the
    // test shows which of the two is used and that the entry is not overwritten.
    store.setSetting("agent-family:Claude Code", "openai");
    AgentIdentity identity(ServerEnvironment::fixed({}));
    identity.initialize(client("Claude Code"), store);
    EXPECT_EQ(identity.family(), "openai");
    EXPECT_EQ(store.setting("agent-family:Claude Code"), "openai");
}
