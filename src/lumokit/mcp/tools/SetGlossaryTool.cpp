#include "asc/GlossaryTerm.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// The items that give a term, as sent. A blank term would keep nothing and only add noise to the
// do-not-translate list, so it is skipped like an item without a term.
std::vector<GlossaryTerm> glossaryItems(const std::vector<nlohmann::json>& items) {
    std::vector<GlossaryTerm> terms;
    for (const nlohmann::json& item : items) {
        const auto term = item.find("term");
        if (term == item.end() || !term->is_string()) continue;
        const auto& text = term->get_ref<const std::string&>();
        if (Text::trimmed(text).empty()) continue;
        const auto note = item.find("note");
        terms.push_back({text, note != item.end() && note->is_string()
                                   ? std::optional(note->get<std::string>())
                                   : std::nullopt});
    }
    return terms;
}

} // namespace

std::string setGlossaryTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    const auto terms = glossaryItems(args::objectArrayArgument("terms", arguments));
    server.store().setAppSetting(app.id, Glossary::settingKey, Glossary::toJSON(terms).dump(),
                                 server.clock().now());
    const auto count = static_cast<int64_t>(terms.size());
    return "Saved " + NumberText::integer(count) + (count == 1 ? " term." : " terms.");
}

} // namespace lumo
