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

// Clients that were built before the server.
class FixedClientSource final : public MCPServer::ClientSource {
public:
    explicit FixedClientSource(MCPServer::Clients clients) : clients_(clients) {}
    AppStoreConnect* asc() override { return clients_.asc; }
    PublicStore* publicStore() override { return clients_.publicStore; }
    AppleAds* ads() override { return clients_.ads; }
    Tracker* tracker() override { return clients_.tracker; }
    MCPServer::WorldBankAccess worldBank() override { return clients_.worldBank; }
    const VantorAccount* vantor() override { return clients_.vantor; }

private:
    MCPServer::Clients clients_;
};

} // namespace

MCPServer::MCPServer(LumoStore& store, Clients clients, ServerEnvironment environment, const Clock& clock,
                     MCPLimits limits)
    : MCPServer(store, std::make_unique<FixedClientSource>(clients), nullptr, std::move(environment), clock,
                limits) {}

MCPServer::MCPServer(LumoStore& store, ClientSource& clients, ServerEnvironment environment,
                     const Clock& clock, MCPLimits limits)
    : MCPServer(store, nullptr, &clients, std::move(environment), clock, limits) {}

MCPServer::MCPServer(LumoStore& store, std::unique_ptr<ClientSource> ownClients, ClientSource* clients,
                     ServerEnvironment environment, const Clock& clock, MCPLimits limits)
    : store_(store), ownClients_(std::move(ownClients)), clients_(clients ? clients : ownClients_.get()),
      environment_(std::move(environment)), clock_(clock), limits_(limits), identity_(environment_) {}

void MCPServer::run(std::istream& input, std::ostream& output) {
    ProtocolLoop(*this, output, limits_).run(input);
}

std::optional<std::string> MCPServer::handle(const std::string& line, std::stop_token stop) {
    return respond(IncomingMessage::parse(line, limits_), std::move(stop));
}

std::optional<std::string> MCPServer::respond(const IncomingMessage& message, std::stop_token stop) {
    auto line = reply(message, std::move(stop));
    if (!line) return std::nullopt;
    return std::move(*line).joined();
}

std::optional<ReplyLine> MCPServer::reply(const IncomingMessage& message, std::stop_token stop) {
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
        if (name == "tools/list") return toolsListLine(id);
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

std::string MCPServer::resultLine(nlohmann::json result, const nlohmann::json& id) {
    try {
        // Moved in, not copied: the catalog's result alone is thousands of nodes.
        nlohmann::json reply = {{"jsonrpc", "2.0"}, {"id", id}};
        reply["result"] = std::move(result);
        return compact(reply);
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

std::span<const PublishedTool> MCPServer::renderedCatalog() {
    static const auto texts = [] {
        std::vector<std::pair<std::string, std::string>> rendered;
        for (auto& tool : toolCatalog()) {
            auto text = compact({{"name", tool.name},
                                 {"description", std::move(tool.description)},
                                 {"inputSchema", std::move(tool.schema)}});
            rendered.emplace_back(std::move(tool.name), std::move(text));
        }
        return rendered;
    }();
    static const auto entries = [] {
        std::vector<PublishedTool> views;
        for (const auto& [name, text] : texts)
            views.push_back({name, text});
        return views;
    }();
    return entries;
}

ReplyLine MCPServer::toolsListLine(const nlohmann::json& id) const {
    std::string line;
    try {
        // The line resultLine writes (members in name order), with the entries' text put in as it is.
        line = "{\"id\":" + compact(id) + ",\"jsonrpc\":\"2.0\",\"result\":{\"tools\":[";
    } catch (const nlohmann::json::exception&) {
        return errorLine(internalErrorCode, "Internal error: the reply could not be written as JSON.", id);
    }
    const auto allowed = RunRestrictions::performanceTools(environment_);
    // The whole published list is written from the program's text, not copied into the line.
    if (!allowed && !publishedListEnd_.empty()) return {std::move(line), publishedListEnd_};
    const auto entries = published_.empty() ? renderedCatalog() : published_;
    std::size_t size = line.size() + 3;
    for (const auto& entry : entries)
        size += entry.json.size() + 1;
    line.reserve(size);
    bool first = true;
    for (const auto& entry : entries) {
        if (allowed && !allowed->contains(std::string(entry.name))) continue;
        if (!first) line += ',';
        line += entry.json;
        first = false;
    }
    line += "]}}";
    return line;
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
        if (name.empty())
            throw LumoError::badData(
                "Missing name: tools/call names the tool to run in params.name; tools/list gives the names.");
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
