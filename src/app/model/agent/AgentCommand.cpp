/*
 * Finds an agent program and builds the argument vector and environment it is started with.
 * searchFolders feeds locateProgram, whose result goes into a Request along with the names from
 * forwardedNames; arguments then lays the request out for Codex or for Claude. In both layouts the
 * agent program is told to start this program as its MCP server, with the variables from
 * serverEnvironment. childEnvironment prepares the agent program's own environment separately.
 */
#include "app/model/agent/AgentCommand.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace lumo {

namespace {

constexpr const char* homebrewFolder = "/home/linuxbrew/.linuxbrew/bin";
constexpr const char* localFolder = "/usr/local/bin";
// The name is part of Codex's setting keys and of Claude's tool pattern. fullPrompt spells it out
// again, so a change has to be made there too.
constexpr const char* serverName = "vantor-lumo";
constexpr std::array<const char*, 5> forwardedVariables{"LUMO_DB", "LUMO_ASC_CONFIG", "LUMO_VANTOR_ENV",
                                                        "LUMO_VANTOR_URL", "LUMO_VANTOR_TOKEN"};

// Throws on invalid UTF-8, unlike AgentClients::jsonString, because a path with replaced bytes
// would name another file. AgentCommand::arguments turns the exception into a readable error.
std::string jsonString(const std::string& text) {
    return nlohmann::json(text).dump();
}

// "/usr/bin/codex" gives "/usr/bin", "/codex" gives "/" and a bare "codex" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void appendCodexArguments(std::vector<std::string>& list, const AgentCommand::Request& request) {
    const std::string server = std::string("mcp_servers.") + serverName + ".";
    // Codex reads the value after "=" as TOML. Strings and string arrays are written as JSON,
    // which has the same form there.
    const auto setting = [&](const std::string& text) {
        list.push_back("-c");
        list.push_back(text);
    };
    list.insert(list.end(), {"exec", "--ignore-user-config", "--ephemeral", "--skip-git-repo-check",
                             "--sandbox", "read-only", "--color", "never"});
    setting("features.shell_tool=false");
    setting(server + "command=" + jsonString(request.ownExecutable));
    setting(server + "startup_timeout_sec=60");
    setting(server + "tool_timeout_sec=300");
    setting(server + "required=true");
    setting(server + "args=[\"--mcp\"]");
    // Nobody is there to approve a call during exec, so the server's tools are approved
    // beforehand.
    setting(server + "default_tools_approval_mode=\"approve\"");
    // Only names are passed. Codex takes the values from its own environment, where
    // childEnvironment has kept them.
    setting(server + "env_vars=" + nlohmann::json(request.forwarded).dump());
    // These values do appear in the argument list, so serverEnvironment must not return anything
    // secret.
    for (const auto& variable :
         AgentCommand::serverEnvironment(request.provider, request.appID, request.performanceOnly))
        setting(server + "env." + variable.name + "=" + jsonString(variable.value));
    for (std::string& argument : AgentCommand::modelArguments(request.model))
        list.push_back(std::move(argument));
    // After "--" a prompt that begins with a dash is still taken as the prompt and not as an
    // option.
    list.insert(list.end(), {"-o", request.answerPath, "--", request.prompt});
}

void appendClaudeArguments(std::vector<std::string>& list, const AgentCommand::Request& request) {
    nlohmann::json environment = nlohmann::json::object();
    for (const auto& variable :
         AgentCommand::serverEnvironment(request.provider, request.appID, request.performanceOnly))
        environment[variable.name] = variable.value;
    // A braced pair that starts with a string becomes an object entry, so this gives
    // {"mcpServers": {"vantor-lumo": {"command": …, "args": ["--mcp"], "env": {…}}}}.
    const nlohmann::json configuration = {
        {"mcpServers",
         {{serverName, {{"command", request.ownExecutable}, {"args", {"--mcp"}}, {"env", environment}}}}}};
    for (std::string& argument : AgentCommand::modelArguments(request.model))
        list.push_back(std::move(argument));
    // --strict-mcp-config leaves out servers configured elsewhere, and the allowed pattern becomes
    // mcp__vantor-lumo__*. With dontAsk, a call that is not allowed beforehand is refused instead
    // of waiting for an answer. The "--" keeps the prompt from being read as one more option
    // value.
    list.insert(list.end(), {"--print", "--no-session-persistence", "--strict-mcp-config", "--mcp-config",
                             configuration.dump(), "--tools", "", "--allowedTools",
                             std::string("mcp__") + serverName + "__*", "--permission-mode", "dontAsk",
                             "--setting-sources", "user", "--", request.prompt});
}

} // namespace

std::vector<std::string> AgentCommand::searchFolders(const std::optional<std::string>& path,
                                                     const std::string& home) {
    std::vector<std::string> entries = Text::split(path.value_or(""), ':');
    entries.insert(entries.end(), {home + "/.local/bin", homebrewFolder, localFolder});
    // Filtering comes after the insertion, so the entry built from a relative `home` is dropped as
    // well. Duplicates stay and only cost a second look.
    std::erase_if(entries, [](const std::string& entry) { return !entry.starts_with('/'); });
    return entries;
}

std::optional<std::string>
AgentCommand::locateProgram(AgentProvider provider, const std::vector<std::string>& folders,
                            const std::function<bool(const std::string&)>& isExecutable) {
    for (const std::string& folder : folders) {
        std::string candidate = folder;
        if (!candidate.ends_with('/')) candidate += '/';
        candidate += providerRawValue(provider);
        if (isExecutable(candidate)) return candidate;
    }
    return std::nullopt;
}

bool AgentCommand::isExecutableFile(const std::string& path) {
    // Directories usually pass the X_OK test too, so the file type has to be checked as well.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> AgentCommand::ownExecutable() {
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::nullopt;
    return std::string(path, static_cast<size_t>(length));
}

std::vector<std::string> AgentCommand::processEnvironment() {
    std::vector<std::string> entries;
    // The list itself can be null, for example after clearenv.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

std::optional<std::string> AgentCommand::environmentValue(const std::vector<std::string>& environment,
                                                          std::string_view name) {
    // The size test comes first so that the index is in range. For "LUMO_DB", the entry
    // "LUMO_DB=/x" has "=" at index 7 and matches, while "LUMO_DBX=1" has "X" there. "LUMO_DB="
    // gives an empty string, not none, so forwardedNames counts it as set.
    for (const std::string& entry : environment)
        if (entry.size() > name.size() && entry[name.size()] == '=' && entry.starts_with(name))
            return entry.substr(name.size() + 1);
    return std::nullopt;
}

std::string AgentCommand::childPath(const std::string& program, const std::optional<std::string>& path) {
    // For /opt/tools/codex and a PATH of /usr/bin this gives /opt/tools, the Homebrew folder,
    // /usr/local/bin and /usr/bin, in that order.
    return folderOf(program) + ":" + homebrewFolder + ":" + localFolder + ":" +
           path.value_or("/usr/bin:/bin");
}

std::vector<std::string> AgentCommand::childEnvironment(const std::vector<std::string>& inherited,
                                                        const std::string& program) {
    std::vector<std::string> environment;
    environment.reserve(inherited.size() + 1);
    // Every old PATH entry is left out, so the one added below is the only one. The "=" in the
    // prefix keeps variables whose names merely begin with PATH.
    for (const std::string& entry : inherited)
        if (!entry.starts_with("PATH=")) environment.push_back(entry);
    environment.push_back("PATH=" + childPath(program, environmentValue(inherited, "PATH")));
    return environment;
}

std::vector<AgentCommand::Variable>
AgentCommand::serverEnvironment(AgentProvider provider, const std::string& appID, bool performanceOnly) {
    return {{"LUMO_AGENT_FAMILY", providerFamily(provider)},
            {"LUMO_AGENT_NAME", agentName(provider)},
            {"LUMO_PERFORMANCE_ONLY", performanceOnly ? "1" : "0"},
            {"LUMO_RUN_APP", appID}};
}

std::vector<std::string> AgentCommand::forwardedNames(const std::vector<std::string>& environment) {
    std::vector<std::string> names;
    for (const char* name : forwardedVariables)
        if (environmentValue(environment, name)) names.emplace_back(name);
    return names;
}

// The text goes to the server as LUMO_AGENT_NAME and is compared with logged rows in
// AgentAnswer::passWorked. Rows logged under an earlier wording would no longer match.
std::string AgentCommand::agentName(AgentProvider provider) {
    return "Lumo " + providerTitle(provider);
}

std::string AgentCommand::fullPrompt(const std::string& appID, const std::string& prompt) {
    return "Use vantor-lumo tools for app " + appID + ". " + prompt;
}

std::vector<std::string> AgentCommand::modelArguments(const std::string& model) {
    std::string name = Text::trimmed(model);
    // Without the option the agent program uses its own default model.
    if (name.empty()) return {};
    return {"--model", std::move(name)};
}

std::vector<std::string> AgentCommand::arguments(const Request& request) {
    std::vector<std::string> list{request.program};
    // Only text that goes through JSON can fail here. The prompt, the model and the answer path
    // are added as they are, without a UTF-8 check.
    try {
        if (request.provider == AgentProvider::codex)
            appendCodexArguments(list, request);
        else
            appendClaudeArguments(list, request);
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(providerTitle(request.provider) +
                                 " can't be started: this program's path or the app's id isn't valid UTF-8.");
    }
    return list;
}

} // namespace lumo
