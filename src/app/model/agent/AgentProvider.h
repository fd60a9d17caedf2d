#pragma once

#include <array>
#include <string>

namespace lumo {

// The command-line agent programs the window can run, in the order the Settings list them.
enum class AgentProvider { claude, codex };

inline constexpr std::array<AgentProvider, 2> allAgentProviders{AgentProvider::claude, AgentProvider::codex};

// The raw value, which is also the executable's name: "claude", "codex".
std::string providerRawValue(AgentProvider provider);
// The name shown to the user: "Claude Code", "Codex".
std::string providerTitle(AgentProvider provider);
// The AI company the MCP server records for the program: "anthropic", "openai".
std::string providerFamily(AgentProvider provider);
// The stored writer: Claude Code only for exactly "claude", Codex for anything else.
AgentProvider storedProvider(const std::string& raw);
AgentProvider otherProvider(AgentProvider provider);

} // namespace lumo
