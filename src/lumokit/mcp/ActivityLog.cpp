// The agent activity row of every tool call, which the window reads to show and follow agents.
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "store/AgentActivity.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

namespace lumo {

namespace {

// The longest text of an argument an activity row keeps.
constexpr std::size_t loggedTextLength = 200;

std::optional<std::string> textMember(const nlohmann::json& arguments, const char* key) {
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// The members an activity row reads, texts cut short and lists reduced to their size: a row keeps a
// summary of the call, never its whole input, however large the input of a refused call was.
nlohmann::json loggedArguments(const nlohmann::json& arguments) {
    const auto shortened = [](const nlohmann::json& value) {
        if (value.is_string())
            return nlohmann::json(
                Text::graphemePrefix(value.get_ref<const std::string&>(), loggedTextLength));
        return value.is_structured() ? nlohmann::json() : value;
    };
    auto logged = nlohmann::json::object();
    if (!arguments.is_object()) return logged;
    for (const char* key : {"app_id", "locale", "country", "proposal_id"})
        if (const auto found = arguments.find(key); found != arguments.end()) logged[key] = shortened(*found);
    for (const char* key : {"locales", "terms", "reviews", "items", "strings"})
        if (const auto found = arguments.find(key); found != arguments.end() && found->is_array()) {
            auto& list = logged[key] = nlohmann::json::array_t(found->size());
            if (found->size() == 1) list[0] = shortened(found->front());
        }
    return logged;
}

} // namespace

void MCPServer::recordActivity(const std::string& toolName, const nlohmann::json& sent,
                               const std::optional<std::string>& errorText) {
    try {
        const auto tool = Text::graphemePrefix(toolName, loggedTextLength);
        const auto arguments = loggedArguments(sent);
        const auto appID = textMember(arguments, "app_id");
        std::string mainLocale = "en-US";
        if (appID) {
            try {
                if (const auto app = store_.app(*appID)) mainLocale = app->primaryLocale;
            } catch (const std::exception&) {
            }
        }
        const auto step = AgentActivity::stepFor(tool, textMember(arguments, "locale"),
                                                 textMember(arguments, "country"), mainLocale);
        const auto summary = AgentActivity::summaryFor(tool, arguments, errorText);
        AgentActivity::record(store_, clientName(), tool, appID, summary, !errorText, step, clock_.now());
    } catch (const std::exception&) {
        // A call never fails because it could not be logged.
    }
}

} // namespace lumo
