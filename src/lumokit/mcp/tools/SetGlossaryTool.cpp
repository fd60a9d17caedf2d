#include "asc/GlossaryTerm.h"
#include "base/NumberText.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// Every item must give a term and may give a note, both as text: the list replaces the whole
// glossary, so one malformed item refuses the call instead of saving less than was meant. Terms
// and notes are short, since every later app context carries them all.
std::vector<GlossaryTerm> glossaryItems(const nlohmann::json& arguments) {
    std::vector<GlossaryTerm> terms;
    for (const auto& item : args::requiredObjectArray("terms", arguments))
        terms.push_back({args::requiredString("term", item, args::termLength),
                         args::optionalString("note", item, args::noteLength)});
    return terms;
}

} // namespace

std::string setGlossaryTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    const auto terms = glossaryItems(arguments);
    server.store().setAppSetting(app.id, Glossary::settingKey, Glossary::toJSON(terms).dump(),
                                 server.clock().now());
    const auto count = static_cast<int64_t>(terms.size());
    return "Saved " + NumberText::integer(count) + (count == 1 ? " term." : " terms.");
}

} // namespace lumo
