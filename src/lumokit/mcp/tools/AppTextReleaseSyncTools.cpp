// The app's own text, recording a release, restoring and syncing the workspace copy, and the
// release plan, price suggestion, store visibility and audit tools.
#include "mcp/ToolSchema.h"
#include "mcp/tools/KeywordPlanTools.h"
#include "mcp/tools/ReleaseSyncTools.h"
#include "mcp/tools/ToolDefinition.h"

namespace lumo {

namespace {

using nlohmann::json;

} // namespace

// Entries pair the name, description and schema shown to agents with a handler. Where the handler
// is a lambda calling appToolNotInThisBuild, the tool's name is written a second time, so a rename
// has to change both. The lambda of get_price_suggestions spells out its std::string return type
// because its body has no return statement; without it the type would be deduced as void and
// wouldn't fit beside the handlers that return text. The paging rules of get_strings live in its
// description: offset also counts rows with waiting drafts, so an agent that skips those rows must
// still add them to the offset.
std::vector<ToolDefinition> appTextReleaseSyncTools() {
    return {
        {{"get_audit",
          "0\u2013100 listing score per country with its parts (rank 50%, coverage 30%, beatable 20%, all "
          "weighted by "
          "popularity: Apple's from Apple Ads where connected and listed, else Lumo's estimate), keywords "
          "with demand "
          "the listing misses, who outranks the app, and a short ordered list of fixes. Pass proposal_ids to "
          "preview "
          "the score with those drafts laid over the live listing. Use it to decide what to write, then "
          "again to "
          "check a draft before proposing.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"country", schema::string()},
                               {"proposal_ids", schema::integerArray()}},
                              {"app_id"})},
         getAuditTool},
        {{"set_string_catalog",
          "Tell Lumo where the app's text is: the Xcode project (.xcodeproj or .xcworkspace, preferred: "
          "Xcode-extracted text and Info.plist, even with no catalog yet) or one String Catalog "
          "(.xcstrings).",
          schema::inputSchema({{"app_id", schema::string()}, {"path", schema::string()}},
                              {"app_id", "path"})},
         [](MCPServer&, const json& arguments) { return appToolNotInThisBuild("set_string_catalog", arguments); }},
        {{"restore_backup",
          "Restore the signed-in workspace\u2019s ASO records into an empty Lumo database on this Mac. Makes "
          "a local "
          "backup first and verifies the restored records. Run only when the owner asks to recover their "
          "workspace.",
          schema::inputSchema({{"confirm", schema::boolean()}}, {"confirm"})},
         restoreBackupTool},
        {{"sync_app",
          "Compare this app's saved ASO history with its signed-in Vantor workspace. Pass push=true to send "
          "pending "
          "records when the owner enabled Vantor sync. Screenshots stay local.",
          schema::inputSchema({{"app_id", schema::string()}, {"push", schema::boolean()}}, {"app_id"})},
         syncAppTool},
        {{"release_plan",
          "Compact release checkpoint with the selected countries, native target locales, listing and "
          "screenshot "
          "word states, and connected project. Read this first to resume.",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         releasePlanTool},
        {{"get_price_suggestions",
          "Read the same Apple tier and purchasing-power suggestions as Pricing in Lumo. Filter by "
          "three-letter "
          "territories. No prices are applied.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"purchase_id", schema::string()},
                               {"territories", schema::stringArray()}},
                              {"app_id", "purchase_id"})},
         [](MCPServer&, const json&) -> std::string { throwNotInThisBuild("get_price_suggestions"); }},
        {{"get_work_size",
          "How many words one language needs for this app: app text Xcode extracts (agents can translate "
          "now), text "
          "written straight into the code (needs a code change first), and the App Store side (listing, "
          "purchases, "
          "screenshot words), plus app text still to translate per language. Use it to size work before "
          "starting.",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         [](MCPServer&, const json& arguments) { return appToolNotInThisBuild("get_work_size", arguments); }},
        {{"get_code_fix_brief",
          "A brief for a coding agent working in the app's own repository: every text the code check found "
          "that "
          "Xcode can't extract, with rules for making it translatable without changing behaviour. Lumo "
          "doesn't edit "
          "app code; hand this to the agent that does.",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         [](MCPServer&, const json& arguments) { return appToolNotInThisBuild("get_code_fix_brief", arguments); }},
        {{"app_text_status",
          "Coverage of Xcode-extracted text for every target language, with waiting drafts and a "
          "conservative source "
          "hint (not a visible-text measurement).",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         [](MCPServer&, const json& arguments) { return appToolNotInThisBuild("app_text_status", arguments); }},
        {{"get_strings",
          "Missing or review-needed strings for one language. Stable pagination during submissions: offset "
          "indexes "
          "all unfinished strings INCLUDING waiting drafts, marked draft_waiting; skip those rows. Increment "
          "offset "
          "by the returned row count. Finish paging before the owner writes or the project changes; then "
          "restart at "
          "offset 0. A waiting draft a reviewer flagged shows its draft and the reviewer's note: resubmit it "
          "fixed "
          "(flagged=true lists only those). With search, instead lists every string (translated or not) "
          "whose "
          "English, translation or waiting draft contains that text: use it to match the app's existing "
          "wording.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"language", schema::string("Catalog language code, e.g. de, ja, pt-BR, zh-Hans")},
               {"limit", schema::integer()},
               {"offset", schema::integer()},
               {"flagged", schema::boolean(
                               "Only waiting drafts a reviewer flagged, with the note, to fix and resubmit")},
               {"search",
                schema::string("Look up existing wording, e.g. Reminders, Undo, goal (case-insensitive)")}},
              {"app_id", "language"})},
         [](MCPServer&, const json& arguments) { return appToolNotInThisBuild("get_strings", arguments); }},
        {{"submit_strings",
          "Submit translations for one language. Each needs key, value and back_translation (your "
          "translation "
          "rendered back into English). Lumo rejects broken placeholders and dropped or wrong punctuation, "
          "spacing "
          "and names against the English, saying what to fix. They wait for the owner, who writes them into "
          "the "
          "catalog.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"language", schema::string()},
               {"strings", schema::arrayOf(schema::inputSchema({{"key", schema::string()},
                                                                {"value", schema::string()},
                                                                {"back_translation", schema::string()},
                                                                {"keep_as_is", schema::keepAsIs()}},
                                                               {"key", "value", "back_translation"}))}},
              {"app_id", "language", "strings"})},
         [](MCPServer&, const json& arguments) { return appToolNotInThisBuild("submit_strings", arguments); }},
        {{"store_visibility",
          "Did the last update help people find the app? Impressions (times shown in the App Store), page "
          "views and "
          "first downloads per day, before and after the last update went live, per country, with the share "
          "that "
          "opened the page and the share that downloaded, which countries got a new language, and the "
          "biggest gains "
          "and drops. From Apple's App Analytics (read only; refresh=true reads Apple's newest files). Under "
          "7 days "
          "after is too early to judge.",
          schema::inputSchema(
              {{"app_id", schema::string()}, {"country", schema::string()}, {"refresh", schema::boolean()}},
              {"app_id"})},
         storeVisibilityTool},
        {{"record_release",
          "Tell Lumo when a version went live (only when the owner says so; Lumo detects live dates itself "
          "when it "
          "can).",
          schema::inputSchema({{"app_id", schema::string()},
                               {"version", schema::string()},
                               {"live_date", schema::string("YYYY-MM-DD")}},
                              {"app_id", "version", "live_date"})},
         recordReleaseTool},
    };
}

} // namespace lumo
