#include "store/AgentFamily.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

const std::string settingPrefix = "agent-family:";

// The stored family of the agent when it is one the word table knows.
const std::string* knownFamily(const std::map<std::string, std::string>& families, const std::string& agent) {
    const auto found = families.find(agent);
    if (found == families.end()) return nullptr;
    const auto& table = AgentFamily::words();
    const bool known = std::any_of(table.begin(), table.end(), [&](const AgentFamily::Words& entry) {
        return entry.family == found->second;
    });
    return known ? &found->second : nullptr;
}

} // namespace

const std::string AgentFamily::ruleText =
    "Outside the main language a draft is approved by an ok from an agent of a "
    "different AI company than the writer, or by two separate agents' oks.";

const std::vector<AgentFamily::Words>& AgentFamily::words() {
    static const auto* table = new std::vector<Words>{
        {"anthropic", {"claude", "anthropic", "opus", "sonnet", "haiku", "fable"}},
        {"openai", {"codex", "openai", "chatgpt", "gpt"}},
        {"google", {"gemini", "google", "gemma"}},
        {"xai", {"grok", "xai"}},
        {"deepseek", {"deepseek"}},
        {"mistral", {"mistral", "codestral"}},
        {"meta", {"llama"}},
        {"alibaba", {"qwen"}},
        {"moonshot", {"kimi", "moonshot"}},
        {"zhipu", {"glm", "zhipu"}},
        {"xiaomi", {"mimo"}},
        {"nvidia", {"nemotron"}},
    };
    return *table;
}

std::optional<std::string> AgentFamily::family(const std::vector<std::optional<std::string>>& names) {
    std::string joined;
    for (const auto& name : names) {
        if (!name) continue;
        if (!joined.empty()) joined += ' ';
        joined += Text::lowercased(*name);
    }
    for (const auto& entry : words())
        for (const auto& word : entry.words)
            if (joined.find(word) != std::string::npos) return entry.family;
    return std::nullopt;
}

bool AgentFamily::isIndependent(const std::string& writer, const std::vector<std::string>& reviewers,
                                const std::map<std::string, std::string>& families) {
    std::set<std::string> others(reviewers.begin(), reviewers.end());
    others.erase(writer);
    if (others.size() >= 2) return true;
    const std::string* writerFamily = knownFamily(families, writer);
    if (writerFamily == nullptr) return false;
    return std::any_of(others.begin(), others.end(), [&](const std::string& reviewer) {
        const std::string* family = knownFamily(families, reviewer);
        return family != nullptr && *family != *writerFamily;
    });
}

// LIKE ignores ASCII case, so a prefix spelled in capitals is read too; the prefix holds no
// pattern character.
std::map<std::string, std::string> AgentFamily::overrides(LumoStore& store) {
    std::lock_guard lock(store.mutex_);
    std::map<std::string, std::string> families;
    for (const auto& row :
         store.db_->query("SELECT key, value FROM settings WHERE key LIKE 'agent-family:%'")) {
        const auto key = row.textValue("key");
        const auto value = row.textValue("value");
        if (key && value) families[key->substr(settingPrefix.size())] = *value;
    }
    return families;
}

// Read and write in one immediate transaction, since the window and the server both write it.
void AgentFamily::setOverride(LumoStore& store, const std::string& agent,
                              const std::optional<std::string>& family) {
    if (!family) return;
    const std::string key = settingPrefix + agent;
    store.transaction([&] {
        const auto stored = store.setting(key);
        if (!stored)
            store.setSetting(key, family);
        else if (*stored != *family) {
            throw LumoError::badData(
                "The agent \"" + agent + "\" is already recorded as " + *stored + ", so its family stays " +
                *stored + " and " + *family +
                " was not recorded. Run an agent of another AI company under its own name.");
        }
    });
}

} // namespace lumo
