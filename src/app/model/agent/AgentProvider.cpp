/*
 * Maps the two agent programs to their stored, shown and company names and to each other; each
 * function tests for one value, so a third provider would silently be treated as the second.
 */
#include "app/model/agent/AgentProvider.h"

namespace lumo {

std::string providerRawValue(AgentProvider provider) {
    return provider == AgentProvider::claude ? "claude" : "codex";
}

std::string providerTitle(AgentProvider provider) {
    return provider == AgentProvider::claude ? "Claude Code" : "Codex";
}

std::string providerFamily(AgentProvider provider) {
    return provider == AgentProvider::claude ? "anthropic" : "openai";
}

AgentProvider storedProvider(const std::string& raw) {
    return raw == "claude" ? AgentProvider::claude : AgentProvider::codex;
}

AgentProvider otherProvider(AgentProvider provider) {
    return provider == AgentProvider::claude ? AgentProvider::codex : AgentProvider::claude;
}

} // namespace lumo
