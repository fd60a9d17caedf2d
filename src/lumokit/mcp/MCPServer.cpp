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
constexpr int internalErrorCode = -32603;

// The protocol versions this server speaks, newest first. Nothing it sends differs between them.
constexpr std::array<std::string_view, 5> spokenProtocolVersions = {"2025-11-25", "2025-06-18", "2025-03-26",
                                                                    "2024-11-05", "2024-10-07"};

std::string compact(const nlohmann::json& reply) {
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

// The id's compact JSON; null for one that can't be written.
std::string idText(const nlohmann::json& id) {
    try {
        return compact(id);
    } catch (const nlohmann::json::exception&) {
        return "null";
    }
}

// The lines as the whole reply object would be written (members in name order), with the id put in
// as given.
std::string resultLineWithID(nlohmann::json result, const std::string& id) {
    return "{\"id\":" + id + ",\"jsonrpc\":\"2.0\",\"result\":" + compact(result) + "}";
}

std::string errorLineWithID(int code, const std::string& message, const std::string& id) {
    return "{\"error\":" + compact({{"code", code}, {"message", message}}) + ",\"id\":" + id +
           ",\"jsonrpc\":\"2.0\"}";
}

const nlohmann::json& emptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

const nlohmann::json& objectMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : emptyObject();
}

// The text refusing a member that is neither an object nor absent; none for one that is fine.
std::optional<std::string> notAnObject(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null() || found->is_object()) return std::nullopt;
    return "\"" + std::string(key) + "\" must be an object, not " + args::sentKind(*found) + ".";
}

// Clients that were built before the server.
class FixedClientSource final : public MCPServer::ClientSource {
public:
    explicit FixedClientSource(MCPServer::Clients clients) : clients_(clients) {}
    AppStoreConnect* asc() override { return clients_.asc; }
    PublicStore* publicStore() override { return clients_.publicStore; }
    AppleAds* ads() override { return clients_.ads; }
    std::optional<std::int32_t> adsKeyringFailure() override { return clients_.adsKeyringFailure; }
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

void MCPServer::run(std::istream& input, std::ostream& output, std::stop_token ending) {
    ProtocolLoop(*this, output, limits_).run(input, std::move(ending));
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
    const auto& params = message.params;
    const auto& name = message.method;
    stop_ = std::move(stop);
    struct EndOfCall {
        std::stop_token& stop;
        ~EndOfCall() { stop = {}; }
    } endOfCall{stop_};
    try {
        if (name == "initialize") return resultLine(initialize(params), message);
        if (name == "ping") return resultLine(nlohmann::json::object(), message);
        if (name == "tools/list") return toolsListLine(message);
        if (name == "prompts/list") return resultLine(MCPPrompt::listResult(), message);
        if (name == "prompts/get") {
            if (const auto refusal = notAnObject(params, "arguments"))
                return errorLine(IncomingMessage::invalidParamsCode, "Invalid params: " + *refusal, message);
            const auto result = MCPPrompt::getResult(params);
            if (!result) return errorLine(IncomingMessage::invalidParamsCode, "Unknown prompt", message);
            return resultLine(*result, message);
        }
        if (name == "tools/call") return resultLine(toolsCall(params), message);
        return errorLine(unknownMethodCode, "Unknown method " + args::shownInput(name), message);
    } catch (const std::exception&) {
        return errorLine(internalErrorCode, "Internal error", message);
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
    const std::string text = idText(id);
    try {
        // Moved in, not copied: the catalog's result alone is thousands of nodes.
        return resultLineWithID(std::move(result), text);
    } catch (const nlohmann::json::exception&) {
        return errorLineWithID(internalErrorCode, "Internal error: the reply could not be written as JSON.",
                               text);
    }
}

std::string MCPServer::errorLine(int code, const std::string& message, const nlohmann::json& id) {
    try {
        return errorLineWithID(code, message, idText(id));
    } catch (const nlohmann::json::exception&) {
        return errorLineWithID(internalErrorCode, "Internal error", idText(id));
    }
}

std::string MCPServer::resultLine(nlohmann::json result, const IncomingMessage& request) {
    if (request.sentID.empty()) return resultLine(std::move(result), request.id);
    try {
        return resultLineWithID(std::move(result), request.sentID);
    } catch (const nlohmann::json::exception&) {
        return errorLineWithID(internalErrorCode, "Internal error: the reply could not be written as JSON.",
                               request.sentID);
    }
}

std::string MCPServer::errorLine(int code, const std::string& message, const IncomingMessage& request) {
    if (request.sentID.empty()) return errorLine(code, message, request.id);
    try {
        return errorLineWithID(code, message, request.sentID);
    } catch (const nlohmann::json::exception&) {
        return errorLineWithID(internalErrorCode, "Internal error", request.sentID);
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

ReplyLine MCPServer::toolsListLine(const IncomingMessage& request) const {
    // The line resultLine writes, with the entries' text put in as it is.
    std::string line = "{\"id\":" + request.idJSON() + ",\"jsonrpc\":\"2.0\",\"result\":{\"tools\":[";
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
        // "Unknown tool " with nothing after it would read as a tool that doesn't exist; a call
        // without a name is told what it lacks and where the names are. It comes before the run
        // restrictions, whose refusals would name a tool no call named. Still logged as sent.
        if (name.empty())
            throw LumoError::badData(
                "Missing name: tools/call names the tool to run in params.name; tools/list gives the names.");
        if (const auto refusal = notAnObject(params, "arguments"))
            throw LumoError::badData(*refusal + " Send the tool's arguments as an object, as tools/list describes them.");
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
