// Recording a release, restoring and syncing the workspace copy, and the release plan, store
// visibility and audit tools.
#include "mcp/ToolSchema.h"
#include "mcp/tools/KeywordPlanTools.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "mcp/tools/ToolDefinition.h"

namespace lumo {

namespace {

using nlohmann::json;

} // namespace

// Builds the table by value on each call. An entry pairs what the client is told (name,
// description, input schema) with the function that runs, and all the handlers share one
// signature: server and raw JSON arguments in, answer text out. The order of entries carries no
// data between tools. getAuditTool is not among the handlers ReleaseSyncTools.h declares, so this
// table also depends on another tool header.
std::vector<ToolDefinition> releaseSyncTools() {
    // In a schema the first list gives the properties and the second names the required ones:
    // record_release needs all three of its arguments, while get_audit needs app_id and leaves
    // country and proposal_ids open. restore_backup takes no app_id because it works on the whole
    // workspace, and requires confirm instead. The descriptions are part of the behavior, since
    // the agent picks a tool and its arguments from them; when a handler's arguments change, the
    // schema and the wording here must change with it.
    return {
        {{"get_audit",
          "0\u2013100 listing score per country with its parts (rank 50%, coverage 30%, beatable 20%, all weighted by popularity: Apple's from Apple Ads where connected and listed, else Lumo's estimate), keywords with demand the listing misses, who outranks the app, and a short ordered list of fixes. "
          "Pass proposal_ids to preview the score with those drafts laid over the live listing. "
          "Use it to decide what to write, then again to check a draft before proposing.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"country", schema::string()},
                               {"proposal_ids", schema::integerArray()}},
                              {"app_id"})},
         getAuditTool},
        {{"restore_backup",
          "Restore the signed-in workspace\u2019s ASO records into an empty Lumo database on this computer. "
          "Makes a local backup first and verifies the restored records. "
          "Run only when the owner asks to recover their workspace.",
          schema::inputSchema({{"confirm", schema::boolean()}}, {"confirm"})},
         restoreBackupTool},
        {{"sync_app",
          "Compare this app's saved ASO history with its signed-in Vantor workspace. "
          "Pass push=true to send pending records when the owner enabled Vantor sync. "
          "Screenshots stay local.",
          schema::inputSchema({{"app_id", schema::string()}, {"push", schema::boolean()}}, {"app_id"})},
         syncAppTool},
        {{"release_plan",
          "Compact release checkpoint with the selected countries, native target locales, listing and screenshot word states, and connected project. "
          "Read this first to resume.",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         releasePlanTool},
        {{"store_visibility",
          "Did the last update help people find the app? "
          "Impressions (times shown in the App Store), page views and first downloads per day, before and after the last update went live, per country, with the share that opened the page and the share that downloaded, which countries got a new language, and the biggest gains and drops. "
          "From Apple's App Analytics (read only; refresh=true reads Apple's newest files). Under 7 days after is too early to judge.",
          schema::inputSchema(
              {{"app_id", schema::string()}, {"country", schema::string()}, {"refresh", schema::boolean()}},
              {"app_id"})},
         storeVisibilityTool},
        {{"record_release",
          "Tell Lumo when a version went live (only when the owner says so; Lumo detects live dates itself when it can).",
          schema::inputSchema({{"app_id", schema::string()},
                               {"version", schema::string()},
                               {"live_date", schema::string("YYYY-MM-DD")}},
                              {"app_id", "version", "live_date"})},
         recordReleaseTool},
    };
}

} // namespace lumo
