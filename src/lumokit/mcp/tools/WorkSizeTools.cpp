// get_work_size and get_code_fix_brief: how many words one more language costs, and the brief for
// the coding agent that makes the code's plain text translatable.
#include "apptext/AppTextHints.h"
#include "apptext/CodeFixBrief.h"
#include "apptext/WorkSize.h"
#include "asc/AppStoreConnect.h"
#include "base/LumoError.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/AppTextTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "screenshots/ScreenshotWorkWords.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// The listing and purchase reads from App Store Connect, when the server has a client.
WorkSize::LiveReads workLiveReads(MCPServer& server, const TrackedApp& app) {
    AppStoreConnect* connect = app.ascID ? server.asc() : nullptr;
    if (connect == nullptr) return {};
    const auto stop = server.stopToken();
    return {[connect, &app, stop] {
                const ASCApp ascApp{*app.ascID, app.name, app.bundleID.value_or(""), app.primaryLocale, std::nullopt};
                return connect->listing(ascApp, "IOS", stop).languages;
            },
            [connect, &app, stop] {
                std::vector<WorkSize::PurchaseTexts> purchases;
                for (const auto& purchase : connect->context(*app.ascID, stop).purchases) {
                    WorkSize::PurchaseTexts texts;
                    for (const auto& text : purchase.texts)
                        texts.push_back({text.locale, text.name, text.description});
                    purchases.push_back(std::move(texts));
                }
                return purchases;
            }};
}

} // namespace

std::string getWorkSizeTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    const auto loaded = WorkSize::load(app, server.store(), workLiveReads(server, app), nullptr, std::nullopt,
                                       screenshotWorkWords(app, server.store()), server.stopToken());
    return app.name + "\n" + answer::lines(loaded.size.summary());
}

std::string getCodeFixBriefTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    const auto path = server.store().appSetting(app.id, "stringCatalog");
    if (!path)
        throw LumoError::notFound(
            "No Xcode project set for " + app.name +
            ". Ask the owner to choose it in the App text step, or call set_string_catalog with the .xcodeproj path.");
    const auto check = AppTextHints::scan(*path);
    if (!check.scanned) return AppTextHints::summaryWithNotes(check);
    const auto accepted = AppTextHints::acceptedKeys(server.store().appSetting(app.id, AppTextHints::acceptedSetting));
    auto text = CodeFixBrief::text(app.name, *path, check.examples, true, accepted)
                    .value_or("The code check found no text that skips translation in " + app.name + ".");
    // Files the scan skipped are named, so a partial check never reads as a whole one.
    for (const auto& note : check.notes)
        text += "\n" + note;
    return text;
}

} // namespace lumo
