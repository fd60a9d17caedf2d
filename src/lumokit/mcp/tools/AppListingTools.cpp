// Listing, finding and tracking apps, reading the listing and the app context, the glossary, and
// listing and in-app purchase text drafts.
#include "mcp/ToolSchema.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/DraftTools.h"
#include "mcp/tools/ToolDefinition.h"

namespace lumo {

using nlohmann::json;

// Each entry pairs what agents see (name, description, input schema) with the function that
// answers the call. Limits stated in the descriptions, such as the 4000 characters of whats_new,
// are only text: the schema carries types, enums and required names, not lengths. For
// propose_listing only app_id, locale and rationale are required, so a draft may leave out any of
// the listing texts. The descriptions also steer the order of calls: propose_purchase_text takes
// its purchase_id from the answer of get_app_context, so a change to that answer's ids needs a
// change here.
std::vector<ToolDefinition> appListingTools() {
    return {
        {{"list_apps", "Apps Lumo tracks, with each app's update-cycle stage and countries.",
          schema::inputSchema({}, {})},
         listAppsTool},
        {{"account_apps", "Every app in the owner's App Store Connect account (id, bundle ID, name).",
          schema::inputSchema({}, {})},
         accountAppsTool},
        {{"track_app", "Start tracking an App Store Connect app by bundle ID.",
          schema::inputSchema(
              {{"bundle_id", schema::string()},
               {"countries", schema::stringArray("Two-letter country codes, e.g. [\"us\",\"jp\"]")}},
              {"bundle_id"})},
         trackAppTool},
        {{"set_countries",
          "Set which countries Lumo tracks for an app. "
          "The list replaces the tracked one: to add a country, send the countries list_apps shows for the app plus the new one.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"countries", schema::stringArray("Every country to track, two-letter codes, e.g. [\"us\",\"jp\"]")}},
              {"app_id", "countries"})},
         setCountriesTool},
        {{"get_listing",
          "Current App Store listing text in every language (name, subtitle, keywords, promo text, description).",
          schema::inputSchema({{"app_id", schema::string()}}, {"app_id"})},
         getListingTool},
        {{"get_app_context",
          "Read this first. "
          "The whole app in one call: main-language listing with full description, categories, in-app purchases and subscriptions with their text in every language, terms to keep untranslated, top competitors per country.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"country", schema::string("Only this country's competitors and notes (smaller answer)")}},
              {"app_id"})},
         getAppContextTool},
        {{"set_glossary",
          "Set the terms to keep as they are in every language (brand and product names, technical terms), with an optional note each.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"terms", schema::arrayOf(schema::inputSchema(
                             {{"term", schema::string()}, {"note", schema::string()}}, {"term"}))}},
              {"app_id", "terms"})},
         setGlossaryTool},
        {{"storefronts",
          "Countries with their default listing language and two-letter code. Filter with query.",
          schema::inputSchema({{"query", schema::string()}}, {})},
         storefrontsTool},
        {{"propose_listing",
          "Submit a listing draft for one language. "
          "Outside English, the subtitle and every keyword must be words people in that country type (local-word rule); English words need english_ok with a reason. "
          "In the app's main language the owner approves it in Lumo; in other languages independent agents approve it in submit_review: an ok from a different AI company than the writer, or two separate oks (the owner can't read every language).",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"locale", schema::string("App Store Connect locale, e.g. en-US, ja, pt-BR")},
               {"name", schema::string()},
               {"subtitle", schema::string()},
               {"keywords", schema::string()},
               {"promotional_text", schema::string()},
               {"description", schema::string()},
               {"whats_new",
                schema::string(
                    "What's New for the next update (up to 4000 characters). Apple needs it in every language of an update.")},
               {"rationale", schema::string("One or two sentences in English: why these words.")},
               {"keyword_notes", schema::arrayOf(schema::keywordNoteItem())},
               {"keep_as_is", schema::keepAsIs()},
               {"english_ok",
                schema::arrayOf(
                    schema::englishOKItem(),
                    "Outside English: English words kept on purpose, each with a reason (local-word rule)")}},
              {"app_id", "locale", "rationale"})},
         proposeListingTool},
        {{"get_proposals",
          "Drafts and approved listings waiting to ship, each with reviewers' verdicts and notes. "
          "Revise flagged drafts by proposing again for the same locale. "
          "Lists shorten long descriptions; pass locale or proposal_id for the full text.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"locale", schema::string()},
                               {"proposal_id", schema::integer()}},
                              {"app_id"})},
         getProposalsTool},
        {{"propose_purchase_text",
          "Submit the name and description of an in-app purchase or subscription in one language (ids from get_app_context purchases). In-app purchases: name 2\u201330 characters, description \u226445. Write natively and include back_translation (your text in English). Outside the main language other agents approve it in submit_review: an ok from a different AI company than the writer, or two separate oks; the owner approves the main language in Lumo.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"purchase_id", schema::string("App Store Connect id from get_app_context purchases[].id")},
               {"locale", schema::string()},
               {"name", schema::string()},
               {"description", schema::string()},
               {"back_translation", schema::string()},
               {"keep_as_is", schema::keepAsIs()}},
              {"app_id", "purchase_id", "locale", "name"})},
         proposePurchaseTextTool},
    };
}

} // namespace lumo
