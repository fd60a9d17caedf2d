// get_screenshot_copy: where each language's screenshot words stand, with the words themselves.
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

// One locale when the agent names one; else the brief's languages, then any other locale with words.
std::vector<std::string> screenshotCopyLocales(const std::optional<std::string>& requested,
                                               const ScreenshotBrief& brief, const ScreenshotCopy& copy) {
    // A requested locale takes the catalog's spelling when the catalog knows it; otherwise it goes
    // on as typed, so this path gives exactly one locale.
    if (requested) return {Catalog::appStoreLocale(*requested).value_or(*requested)};
    auto locales = briefLocales(brief);
    // A stored set whose locale the brief already names is skipped, so its row isn't shown twice.
    for (const auto& [locale, set] : copy.sets)
        if (std::find(locales.begin(), locales.end(), locale) == locales.end()) locales.push_back(locale);
    return locales;
}

// Joins two sources by locale: the state and detail come from the statuses, which also set the row
// order, and the words come from the stored copy.
std::vector<ScreenshotCopyRow> screenshotCopyRows(const std::vector<ScreenshotCopy::Status>& statuses,
                                                  const ScreenshotCopy& copy) {
    std::vector<ScreenshotCopyRow> rows;
    for (const auto& status : statuses) {
        ScreenshotCopyRow row{status.locale, status.state, status.detail, std::nullopt, std::nullopt};
        // A locale with no stored set still gets its row, with both fields left unset rather than
        // filled with empty values.
        if (const auto set = copy.sets.find(status.locale); set != copy.sets.end()) {
            row.items = set->second.items;
            row.keptAsIs = set->second.keptAsIs;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::string getScreenshotCopyTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto requested = args::optionalString("locale", arguments, args::termLength);
    // The folder argument is checked before the copy and brief are loaded, but remembered only
    // once the answer text is built. A call that throws in between leaves the remembered folder as
    // it was.
    MCPServer::checkScreenshotFolderArgument(arguments);
    const auto copy = ScreenshotCopy::load(app.id, server.store());
    const auto brief = screenshotToolBrief(server, app, arguments, {"draft", "approved", "uploaded"}, {}, "framed");
    const auto locales = screenshotCopyLocales(requested, brief, copy);
    // Statuses are worked out for the chosen locales only, while the reviews passed in are those
    // of the whole app.
    const auto statuses = copy.statuses(locales, app.primaryLocale, server.store().reviews(app.id));
    auto text = jsonText(jsonArray(screenshotCopyRows(statuses, copy)));
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
