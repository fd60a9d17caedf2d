#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// A ready-made task an MCP client can show its user and send to the agent as the first message.
struct MCPPrompt {
    struct Argument {
        std::string name;
        std::string description;
        bool required = false;
    };
    using Arguments = std::map<std::string, std::string>;

    std::string name;
    std::string title;
    std::string description;
    std::vector<Argument> arguments;
    std::function<std::string(const Arguments&)> text;

    // The eight prompts, in the order "prompts/list" gives them.
    static const std::vector<MCPPrompt>& all();

    nlohmann::json listEntry() const;

    // The "prompts/list" result.
    static nlohmann::json listResult();
    // The "prompts/get" result for the request's params; none when they name no prompt.
    static std::optional<nlohmann::json> getResult(const nlohmann::json& params);
};

// The "app" argument when given and not empty, else a pointer to list_apps.
std::string promptAppName(const MCPPrompt::Arguments& arguments);
// The texts the window's agent runner sends with a tracked app's id.
std::string prepareUpdatePromptText(const std::string& app);
std::string reviewPerformancePromptText(const std::string& app);

} // namespace lumo
