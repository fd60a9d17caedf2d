#pragma once

#include <array>
#include <string>

namespace lumo {

// The kinds of outside MCP clients the Agents settings show a set-up text for, in picker order.
enum class AgentClient { claude, codex, opencode, other };

struct AgentClients {
    AgentClients() = delete;
    static constexpr std::array<AgentClient, 4> all{AgentClient::claude, AgentClient::codex,
                                                    AgentClient::opencode, AgentClient::other};
    static std::string rawValue(AgentClient client);
    static std::string title(AgentClient client);
    // What to do with the set-up text.
    static std::string instruction(AgentClient client);
    // The text that connects the client to this program's MCP server at `programPath`. The path
    // stays one word whatever it holds: shell commands quote it in single quotes, JSON encodes it.
    static std::string setupText(AgentClient client, const std::string& programPath);

    // The path as one POSIX shell word.
    static std::string shellWord(const std::string& text);
    // The path as a JSON string; bytes that are not UTF-8 become U+FFFD.
    static std::string jsonString(const std::string& text);
    // This program's executable, or the name it is installed under when the system does not tell.
    static std::string programPath();
};

} // namespace lumo
