#pragma once

#include "app/model/agent/AgentProvider.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// How an agent program is found and started against this program's own MCP server. Environments
// are lists of "NAME=value" entries, as a child process takes them. No secret ever goes into an
// argument: the variables that may hold one are forwarded by name, and the program inherits them.
struct AgentCommand {
    AgentCommand() = delete;

    // The folders searched for an agent program: the absolute entries of PATH in order, then the
    // user's ~/.local/bin and the usual Homebrew and local folders (relative and empty entries
    // would search wherever the window happened to start).
    static std::vector<std::string> searchFolders(const std::optional<std::string>& path,
                                                  const std::string& home);
    // The first folder's program that `isExecutable` accepts; none when no folder has one.
    static std::optional<std::string>
    locateProgram(AgentProvider provider, const std::vector<std::string>& folders,
                  const std::function<bool(const std::string&)>& isExecutable);
    // A regular file (links followed) that this process may execute.
    static bool isExecutableFile(const std::string& path);
    // This program's own executable; none when the system does not tell.
    static std::optional<std::string> ownExecutable();

    // This process's environment.
    static std::vector<std::string> processEnvironment();
    static std::optional<std::string> environmentValue(const std::vector<std::string>& environment,
                                                       std::string_view name);
    // The child's PATH: the program's own folder first, so a program that starts its siblings
    // finds them, then the fixed folders and this process's PATH.
    static std::string childPath(const std::string& program, const std::optional<std::string>& path);
    // The inherited environment with PATH replaced by `childPath`.
    static std::vector<std::string> childEnvironment(const std::vector<std::string>& inherited,
                                                     const std::string& program);

    struct Variable {
        std::string name;
        std::string value;
    };
    // The variables the MCP server of the pass is started with, in ascending order of name.
    static std::vector<Variable> serverEnvironment(AgentProvider provider, const std::string& appID,
                                                   bool performanceOnly);
    // The names, never the values, of the store and service variables set in the environment.
    static std::vector<std::string> forwardedNames(const std::vector<std::string>& environment);
    // "Lumo " and the program's title: the agent name the server logs the pass's calls under.
    static std::string agentName(AgentProvider provider);
    static std::string fullPrompt(const std::string& appID, const std::string& prompt);
    // "--model" and the trimmed name; nothing for a blank name.
    static std::vector<std::string> modelArguments(const std::string& model);

    struct Request {
        AgentProvider provider = AgentProvider::codex;
        std::string program;       // the agent program's path
        std::string ownExecutable; // this program, started as the MCP server
        std::string appID;
        std::string prompt; // the full prompt
        bool performanceOnly = false;
        std::string model;
        std::vector<std::string> forwarded;
        std::string answerPath; // where Codex writes its final message
    };
    // The whole argument vector, the program first. Throws std::runtime_error for a path or text
    // that is not valid UTF-8, which the JSON of the server's settings cannot carry.
    static std::vector<std::string> arguments(const Request& request);
};

} // namespace lumo
