/*
 * Gives each kind of outside MCP client its identifier, title, instruction and a text to paste
 * that registers this program as a server started with --mcp. programPath supplies the path, and
 * setupText quotes it through shellWord for the clients set up by a command, or through jsonString
 * for those set up by a JSON file.
 */
#include "app/model/agent/AgentClient.h"

#include "app/model/agent/AgentCommand.h"

#include <nlohmann/json.hpp>

namespace lumo {

std::string AgentClients::rawValue(AgentClient client) {
    switch (client) {
    case AgentClient::claude: return "claude";
    case AgentClient::codex: return "codex";
    case AgentClient::opencode: return "opencode";
    case AgentClient::other: return "other";
    }
    // Reached only for a value outside the enumeration. Without a default case, a compiler can
    // warn when a new enumerator is not handled.
    return "other";
}

std::string AgentClients::title(AgentClient client) {
    switch (client) {
    case AgentClient::claude: return "Claude Code";
    case AgentClient::codex: return "Codex";
    case AgentClient::opencode: return "OpenCode";
    case AgentClient::other: return "Any other MCP client";
    }
    return "Any other MCP client";
}

std::string AgentClients::instruction(AgentClient client) {
    switch (client) {
    case AgentClient::claude: return "Run this once in Terminal:";
    case AgentClient::codex:
        return "Run this once in Terminal. For codex exec (no one to approve each call), also pass -c "
               "mcp_servers.vantor-lumo.default_tools_approval_mode=\"approve\" and end the command with "
               "< /dev/null so it doesn't wait for more input.";
    case AgentClient::opencode:
        return "Add this to opencode.json in the folder you run OpenCode from (OpenCode 2 layout):";
    case AgentClient::other:
        return "Most clients (Cursor, Claude Desktop, Zed, …) take this in their MCP settings file:";
    }
    return {};
}

std::string AgentClients::shellWord(const std::string& text) {
    std::string word = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'') word += "'\\''";
        else word += c;
    }
    return word + "'";
}

std::string AgentClients::jsonString(const std::string& text) {
    // The first three arguments are the defaults (one line, no ASCII escaping); they are spelled
    // out to reach the last, because the default handler throws on invalid UTF-8.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string AgentClients::setupText(AgentClient client, const std::string& programPath) {
    switch (client) {
    // The "--" ends the client's own options, so --mcp goes to this program.
    case AgentClient::claude: return "claude mcp add vantor-lumo -- " + shellWord(programPath) + " --mcp";
    case AgentClient::codex: return "codex mcp add vantor-lumo -- " + shellWord(programPath) + " --mcp";
    // Here the program and its argument share one array, while the layout below keeps them in
    // separate keys.
    case AgentClient::opencode:
        return "{\n"
               "  \"mcp\": {\n"
               "    \"servers\": {\n"
               "      \"vantor-lumo\": { \"type\": \"local\", \"command\": [" +
               jsonString(programPath) +
               ", \"--mcp\"] }\n"
               "    }\n"
               "  }\n"
               "}";
    case AgentClient::other:
        return "{\n"
               "  \"mcpServers\": {\n"
               "    \"vantor-lumo\": { \"command\": " +
               jsonString(programPath) +
               ", \"args\": [\"--mcp\"] }\n"
               "  }\n"
               "}";
    }
    return {};
}

std::string AgentClients::programPath() {
    // The bare name works only if the client finds it through its PATH.
    return AgentCommand::ownExecutable().value_or("vantor-lumo");
}

} // namespace lumo
