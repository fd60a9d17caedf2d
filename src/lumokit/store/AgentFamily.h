#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;

// The AI company ("family") an agent belongs to, and the rule that makes a review independent:
// outside the main language a draft needs an ok from an agent of another company, or two separate
// agents' oks. Families are lower-case texts; each agent's is kept in the global setting
// "agent-family:" + agent name.
struct AgentFamily {
    AgentFamily() = delete;

    struct Words {
        std::string family;
        std::vector<std::string> words;
    };

    // The word table, in the order it is searched.
    static const std::vector<Words>& words();

    // The family of the first table entry one of whose words occurs anywhere in the names,
    // lower-cased and joined; none when no word occurs.
    static std::optional<std::string> family(const std::vector<std::optional<std::string>>& names);

    // Two distinct reviewers other than the writer, or one whose family differs from the writer's.
    // Only families of the word table count: an agent without one, or with a family the table does
    // not know, is never of a different company.
    static bool isIndependent(const std::string& writer, const std::vector<std::string>& reviewers,
                              const std::map<std::string, std::string>& families);

    // Every stored family by agent name.
    static std::map<std::string, std::string> overrides(LumoStore& store);

    // Stores the agent's family (nothing when none). A family once stored is kept: storing a
    // different one fails with LumoError::badData and changes nothing.
    static void setOverride(LumoStore& store, const std::string& agent,
                            const std::optional<std::string>& family);

    static const std::string ruleText;
};

} // namespace lumo
