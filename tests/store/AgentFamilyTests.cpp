/*
 * Checks how an agent's names are turned into an AI company, its family, and how families decide
 * whether a draft's reviewers count as independent of its writer. The first tests use plain
 * functions on fixed tables. The later ones use a store, where a family recorded for an agent is a
 * setting whose key is a prefix followed by the agent's name. Such a record is final: setting it
 * again to another family is refused, which keeps an agent from changing company to pass the
 * independence rule.
 */
#include "base/LumoError.h"
#include "store/AgentFamily.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

using lumo::AgentFamily;
using lumo::LumoError;

TEST(AgentFamily, TheFirstFamilyInTableOrderWhoseWordOccursWins) {
    using std::nullopt;
    // The order of the families beats the order of the names: "Codex" comes first in the first
    // row, yet the claude name wins. Words match inside longer ones and in any letter case, so
    // "opusculum" counts through "opus". A company's own name need not be one of its words:
    // "meta-assistant" and "alibaba" give no family, though "Llama" and "Qwen" lead to those
    // companies. Missing names are passed over.
    const struct {
        std::vector<std::optional<std::string>> names;
        std::optional<std::string> family;
    } cases[] = {
        {{"Codex", "claude-opus-4"}, "anthropic"},
        {{"CODEX", nullopt, "Claude Code"}, "anthropic"},
        {{"codex-cli", nullopt}, "openai"},
        {{"model-gpt4o"}, "openai"},
        {{"opusculum"}, "anthropic"},
        {{"meta-assistant"}, nullopt},
        {{"Llama-3.1-70B"}, "meta"},
        {{"GLM-4.6"}, "zhipu"},
        {{"gemini-cli", "Gemini 2.5"}, "google"},
        {{"Grok"}, "xai"},
        {{"deepseek-chat"}, "deepseek"},
        {{"Codestral"}, "mistral"},
        {{"Qwen3-Coder"}, "alibaba"},
        {{"Kimi K2"}, "moonshot"},
        {{"MiMo-7B"}, "xiaomi"},
        {{"Nemotron"}, "nvidia"},
        {{"alibaba", "xiaomi", "nvidia"}, nullopt},
        {{}, nullopt},
        {{nullopt, nullopt}, nullopt},
        // Names are joined with a blank, so a word never spans two names.
        {{"cl", "aude"}, nullopt},
    };
    for (const auto& test : cases) {
        // Spells out the input for the failure message, with a mark for names that are missing.
        std::string names;
        for (const auto& name : test.names)
            names += name.value_or("<none>") + ",";
        EXPECT_EQ(AgentFamily::family(test.names), test.family) << names;
    }
}

TEST(AgentFamily, IndependenceNeedsTwoOtherAgentsOrAKnownDifferentCompany) {
    // The last two entries hold values that are not known families, to show that having an entry
    // is not enough.
    const std::map<std::string, std::string> families{{"claude", "anthropic"},
                                                      {"claude-2", "anthropic"},
                                                      {"codex", "openai"},
                                                      {"rogue", "made-up"},
                                                      {"empty", ""}};
    // The writer's own reviews and repeated names are set aside first. Two different agents left
    // over are enough, whatever their families. A single one needs a known family on both sides,
    // and they must differ: for writer "claude", the reviewers claude, codex and codex leave just
    // codex, and openai is not anthropic, so the review is independent.
    const struct {
        const char* name;
        std::string writer;
        std::vector<std::string> reviewers;
        bool independent;
    } cases[] = {
        {"two other agents, whatever their families", "a", {"b", "c"}, true},
        {"two others of the writer's own company", "claude", {"claude-2", "claude-3"}, true},
        {"one other agent of another company, twice", "claude", {"claude", "codex", "codex"}, true},
        {"one other of the same company", "claude", {"claude", "claude-2", "claude-2"}, false},
        {"writer without a family", "a", {"codex"}, false},
        {"reviewer without a family", "codex", {"b"}, false},
        {"only the writer", "claude", {"claude", "claude"}, false},
        {"no reviewers", "claude", {}, false},
        {"a reviewer's made-up family is no other company", "claude", {"rogue"}, false},
        {"a writer's made-up family is no company", "rogue", {"claude"}, false},
        {"an empty family is no company", "empty", {"codex"}, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(AgentFamily::isIndependent(test.writer, test.reviewers, families), test.independent)
            << test.name;
}

TEST(AgentFamily, RuleTextIsTheFixedSentence) {
    EXPECT_EQ(AgentFamily::ruleText,
              "Outside the main language a draft is approved by an ok from an agent of a "
              "different AI company than the writer, or by two separate agents' oks.");
    EXPECT_EQ(AgentFamily::ruleText.size(), 143u);
}

namespace {

class AgentFamilies : public lumo::testing::StoreFixture {};

} // namespace

TEST_F(AgentFamilies, OverridesReadEveryKeyWithThePrefixInAnyLetterCase) {
    store->setSetting("agent-family:claude", "anthropic");
    store->setSetting("agent-family:", "openai");
    // The percent sign and underscore are wildcards in an SQL LIKE pattern, but in an agent's name
    // they are plain characters and must come back unchanged.
    store->setSetting("agent-family:50%_off", "google");
    store->setSetting("AGENT-FAMILY:shouty", "xai");
    // The next two keys come close to the prefix without having it: one lacks the colon, the other
    // has a letter where the hyphen belongs. Neither may be listed.
    store->setSetting("agent-familyX", "meta");
    store->setSetting("agentXfamily:wild", "meta");
    store->setSetting("vendorNumber", "1");
    // Written with SQL to store the value as a blob instead of text. Its key has the prefix, but
    // the entry is left out of the result.
    raw->run("INSERT INTO settings(key,value) VALUES('agent-family:blob', x'6f70656e6169')");
    EXPECT_EQ(AgentFamily::overrides(*store),
              (std::map<std::string, std::string>{
                  {"claude", "anthropic"}, {"", "openai"}, {"50%_off", "google"}, {"shouty", "xai"}}));
}

TEST_F(AgentFamilies, AStoredFamilyIsNeverReplacedByAnother) {
    // With nothing recorded, passing no family stores nothing, so the setting stays absent rather
    // than empty.
    AgentFamily::setOverride(*store, "claude", std::nullopt);
    EXPECT_EQ(store->setting("agent-family:claude"), std::nullopt);

    AgentFamily::setOverride(*store, "claude", "anthropic");
    // Repeating the same family is accepted; just a different one is refused.
    AgentFamily::setOverride(*store, "claude", "anthropic");
    EXPECT_EQ(store->setting("agent-family:claude"), "anthropic");
    // Caught by hand because the message is checked too: it has to name the agent, the family that
    // stays and the one turned down.
    try {
        AgentFamily::setOverride(*store, "claude", "openai");
        FAIL() << "a different family should be refused";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(),
                  "The agent \"claude\" is already recorded as anthropic, so its family stays "
                  "anthropic and openai was not recorded. Run an agent of another AI company "
                  "under its own name.");
    }
    // The refusal comes without a write, so the first family is still in place.
    EXPECT_EQ(store->setting("agent-family:claude"), "anthropic");

    // Storing no family removes nothing.
    AgentFamily::setOverride(*store, "claude", std::nullopt);
    EXPECT_EQ(AgentFamily::overrides(*store).at("claude"), "anthropic");
}
