#include "mcp/MCPServer.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/MCPPrompt.h"
#include "mcp/ProtocolLoop.h"
#include "mcp/RunRestrictions.h"
#include "mcp/ServerInstructions.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolErrorText.h"

#include <array>

namespace lumo {

namespace {

constexpr int unknownMethodCode = -32601;
constexpr int unknownPromptCode = -32602;
constexpr int internalErrorCode = -32603;

// The protocol versions this server speaks, newest first. Nothing it sends differs between them.
constexpr std::array<std::string_view, 5> spokenProtocolVersions = {"2025-11-25", "2025-06-18", "2025-03-26",
                                                                    "2024-11-05", "2024-10-07"};

std::string compact(const nlohmann::json& reply) {
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

const nlohmann::json& emptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

const nlohmann::json& objectMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : emptyObject();
}

} // namespace

MCPServer::MCPServer(LumoStore& store, Clients clients, ServerEnvironment environment, const Clock& clock,
                     MCPLimits limits)
    : store_(store), clients_(clients), environment_(std::move(environment)), clock_(clock), limits_(limits),
      identity_(environment_) {}

void MCPServer::run(std::istream& input, std::ostream& output) {
    ProtocolLoop(*this, output, limits_).run(input);
}

std::optional<std::string> MCPServer::handle(const std::string& line, std::stop_token stop) {
    return respond(IncomingMessage::parse(line, limits_), std::move(stop));
}

std::optional<std::string> MCPServer::respond(const IncomingMessage& message, std::stop_token stop) {
    if (message.kind == IncomingMessage::Kind::invalid) return message.errorLine();
    // A notification is never executed.
    if (message.kind == IncomingMessage::Kind::notification) return std::nullopt;
    const auto& id = message.id;
    const auto& params = message.params;
    const auto& name = message.method;
    stop_ = std::move(stop);
    struct EndOfCall {
        std::stop_token& stop;
        ~EndOfCall() { stop = {}; }
    } endOfCall{stop_};
    try {
        if (name == "initialize") return resultLine(initialize(params), id);
        if (name == "ping") return resultLine(nlohmann::json::object(), id);
        if (name == "tools/list") return resultLine(toolsList(), id);
        if (name == "prompts/list") return resultLine(MCPPrompt::listResult(), id);
        if (name == "prompts/get") {
            const auto result = MCPPrompt::getResult(params);
            if (!result) return errorLine(unknownPromptCode, "Unknown prompt", id);
            return resultLine(*result, id);
        }
        if (name == "tools/call") return resultLine(toolsCall(params), id);
        return errorLine(unknownMethodCode, "Unknown method " + args::shownInput(name), id);
    } catch (const std::exception&) {
        return errorLine(internalErrorCode, "Internal error", id);
    }
}

std::string MCPServer::protocolVersion(const nlohmann::json& params) {
    const auto asked = params.find("protocolVersion");
    if (asked != params.end() && asked->is_string()) {
        const auto& version = asked->get_ref<const std::string&>();
        for (const auto spoken : spokenProtocolVersions)
            if (version == spoken) return version;
    }
    return std::string(spokenProtocolVersions.front());
}

std::string MCPServer::resultLine(const nlohmann::json& result, const nlohmann::json& id) {
    try {
        return compact({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
    } catch (const nlohmann::json::exception&) {
        return errorLine(internalErrorCode, "Internal error: the reply could not be written as JSON.", id);
    }
}

std::string MCPServer::errorLine(int code, const std::string& message, const nlohmann::json& id) {
    const auto reply = [&](const nlohmann::json& replyID) {
        return compact(
            {{"jsonrpc", "2.0"}, {"id", replyID}, {"error", {{"code", code}, {"message", message}}}});
    };
    try {
        return reply(id);
    } catch (const nlohmann::json::exception&) {
        return reply(nullptr);
    }
}

nlohmann::json MCPServer::initialize(const nlohmann::json& params) {
    identity_.initialize(params, store_);
    return {{"protocolVersion", protocolVersion(params)},
            {"capabilities", {{"tools", {{"listChanged", false}}}, {"prompts", {{"listChanged", false}}}}},
            {"serverInfo", {{"name", "vantor-lumo"}, {"version", "0.1.0"}}},
            {"instructions", serverInstructions}};
}

nlohmann::json MCPServer::toolsList() const {
    const auto allowed = RunRestrictions::performanceTools(environment_);
    auto tools = nlohmann::json::array();
    for (auto& tool : toolCatalog()) {
        if (allowed && !allowed->contains(tool.name)) continue;
        tools.push_back({{"name", std::move(tool.name)},
                         {"description", std::move(tool.description)},
                         {"inputSchema", std::move(tool.schema)}});
    }
    return {{"tools", std::move(tools)}};
}

nlohmann::json MCPServer::toolsCall(const nlohmann::json& params) {
    const auto nameMember = params.find("name");
    const std::string name =
        nameMember != params.end() && nameMember->is_string() ? nameMember->get<std::string>() : "";
    const auto& arguments = objectMember(params, "arguments");
    identity_.settleName();
    std::string text;
    bool failed = false;
    try {
        RunRestrictions::check(name, arguments, environment_);
        text = callTool(name, arguments);
    } catch (...) {
        text = toolErrorText(name, std::current_exception());
        failed = true;
    }
    text = Text::repairedUTF8(text);
    if (!RunRestrictions::isNeverLogged(name))
        recordActivity(name, arguments, failed ? std::optional(text) : std::nullopt);
    return {{"content", nlohmann::json::array({{{"type", "text"}, {"text", std::move(text)}}})},
            {"isError", failed}};
}

} // namespace lumo
