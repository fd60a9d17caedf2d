// The cross-agent second opinion: the queue of other agents' drafts and the recording of verdicts.
#include "mcp/tools/ReviewTools.h"
#include "mcp/ToolSchema.h"
#include "mcp/tools/ToolDefinition.h"

namespace lumo {

namespace {

using nlohmann::json;

// Schema of one entry in the "reviews" list of submit_review. Only the verdict is required,
// because the fields that point to a draft differ with its kind: screenshot words, for instance,
// go by screenshot_locale and version, which would mean nothing for a listing draft. The verdict
// is limited to "ok" and "flag".
json reviewItem() {
    return schema::inputSchema({{"proposal_id", schema::integer()},
                                {"purchase_draft_id", schema::integer()},
                                {"screenshot_locale", schema::string()},
                                {"version", schema::integer()},
                                {"language", schema::string()},
                                {"key", schema::string()},
                                {"verdict", schema::stringEnum({"ok", "flag"})},
                                {"back_translation", schema::string()},
                                {"note", schema::string()}},
                               {"verdict"});
}

} // namespace

// Ties each tool's name, description and input schema to the function that runs it. The two tools
// form a sequence, and the description of submit_review refers to get_review_queue by name, so
// renaming one means changing that text too. The schemas require app_id for both tools, and
// reviews as well for submitting.
std::vector<ToolDefinition> reviewTools() {
    return {
        {{"get_review_queue",
          "Drafts written by other agents that still need an independent second opinion: listing drafts, in-app purchase texts, in-app string translations and screenshot words, with the English source. "
          "For screenshot words check meaning, tone, natural wording and that each item still says what its source item says; review with screenshot_locale and version.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"limit", schema::integer()},
               {"locale",
                schema::string(
                    "Only drafts for this locale (full text). For app strings a listing locale also matches its catalog language (fr-FR \u2192 fr)")},
               {"proposal_id", schema::integer("Only this listing draft (full text)")}},
              {"app_id"})},
         getReviewQueueTool},
        {{"submit_review",
          "Your independent review of drafts from get_review_queue. "
          "For each: verdict ok or flag, your own back_translation into English, and a short note in English when flagging (wrong meaning, unnatural, broken placeholder, wrong term). You can't review your own drafts.",
          schema::inputSchema({{"app_id", schema::string()}, {"reviews", schema::arrayOf(reviewItem())}},
                              {"app_id", "reviews"})},
         submitReviewTool},
    };
}

} // namespace lumo
