// The tools for the app's own interface text, as the catalog lists them.
#include "mcp/ToolSchema.h"
#include "mcp/tools/AppTextTools.h"
#include "mcp/tools/ToolDefinition.h"

namespace lumo {

// Each entry pairs what an agent sees (tool name, description, argument schema) with the function
// that does the work. The six functions share one signature, so pairing a name with the wrong
// function would still compile; check the last element of an entry whenever one is added or moved.
// The second list given to schema::inputSchema names the required arguments: get_strings requires
// app_id and language, while limit, offset, flagged and search may be left out. The functions
// check their arguments themselves, so an argument renamed here has to be renamed in its function
// as well.
std::vector<ToolDefinition> appTextTools() {
    // Adjacent string literals join with nothing between them, so each piece of a description that
    // continues on the next line ends in a space. A comma lost between a name and its description
    // would merge the two in the same way. The descriptions also carry rules that agents follow.
    // For get_strings the offset counts waiting drafts too: if a page returns 50 rows and 3 are
    // drafts, the next offset is 50, not 47. In submit_strings the nested schema describes one
    // element of strings, with keep_as_is as its optional field.
    return {
        {{"set_string_catalog",
          "Tell Lumo where the app's text is: the Xcode project (.xcodeproj or .xcworkspace, preferred: Xcode-extracted text and Info.plist, even with no catalog yet) or one String Catalog (.xcstrings).",
          schema::inputSchema({{"app_id", schema::string()}, {"path", schema::string()}},
                              {"app_id", "path"})},
         setStringCatalogTool},
        {{"get_work_size",
          "How many words one language needs for this app: app text Xcode extracts (agents can translate now), text written straight into the code (needs a code change first), and the App Store side (listing, purchases, screenshot words), plus app text still to translate per language. "
          "Use it to size work before starting.",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         getWorkSizeTool},
        {{"get_code_fix_brief",
          "A brief for a coding agent working in the app's own repository: every text the code check found that Xcode can't extract, with rules for making it translatable without changing behaviour. "
          "Lumo doesn't edit app code; hand this to the agent that does.",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         getCodeFixBriefTool},
        {{"app_text_status",
          "Coverage of Xcode-extracted text for every target language, with waiting drafts and a conservative source hint (not a visible-text measurement).",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         appTextStatusTool},
        {{"get_strings",
          "Missing or review-needed strings for one language. "
          "Stable pagination during submissions: offset indexes all unfinished strings INCLUDING waiting drafts, marked draft_waiting; skip those rows. "
          "Increment offset by the returned row count. "
          "Finish paging before the owner writes or the project changes; then restart at offset 0. A waiting draft a reviewer flagged shows its draft and the reviewer's note: resubmit it fixed (flagged=true lists only those). With search, instead lists every string (translated or not) whose English, translation or waiting draft contains that text: use it to match the app's existing wording.",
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
         getStringsTool},
        {{"submit_strings",
          "Submit translations for one language. "
          "Each needs key, value and back_translation (your translation rendered back into English). Lumo rejects broken placeholders and dropped or wrong punctuation, spacing and names against the English, saying what to fix. "
          "They wait for the owner, who writes them into the catalog.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"language", schema::string()},
               {"strings", schema::arrayOf(schema::inputSchema({{"key", schema::string()},
                                                                {"value", schema::string()},
                                                                {"back_translation", schema::string()},
                                                                {"keep_as_is", schema::keepAsIs()}},
                                                               {"key", "value", "back_translation"}))}},
              {"app_id", "language", "strings"})},
         submitStringsTool},
    };
}

} // namespace lumo
