// Keyword research in one storefront, Apple Ads popularity and ideas, the keyword board, dropping
// keywords, keyword history, and the competitor tools.
#include "mcp/ToolSchema.h"
#include "mcp/tools/KeywordPlanTools.h"
#include "mcp/tools/ResearchTools.h"
#include "mcp/tools/ToolDefinition.h"

namespace lumo {

using nlohmann::json;

// Each entry pairs what the agent sees (name, description, input schema) with the function that
// runs the call. The second list given to inputSchema names the required arguments; the rest are
// optional. Argument names must match those the function reads: keywordHistoryTool looks up
// "app_id", "country" and "term" by these very strings. Rules such as "term or terms" in
// drop_keyword, or up to 10 terms in research_keywords, are put in words here, not in the argument
// lists. A function may also be more lenient than its schema: keyword_history requires a term, yet
// its function takes a missing one as blank and answers that nothing is tracked.
std::vector<ToolDefinition> keywordCompetitorTools() {
    return {
        {{"suggest",
          "App Store autocomplete in a country for a prefix. Shows what people there actually type.",
          schema::inputSchema({{"country", schema::string()}, {"prefix", schema::string()}},
                              {"country", "prefix"})},
         suggestTool},
        {{"research_keywords",
          "Check up to 10 terms in one country: the app's rank, popularity and difficulty estimates, and the top apps. "
          "With app_id and save=true, terms are added to tracking with their meaning. "
          "Outside English-speaking countries Lumo saves only words in the local language (local-word rule): English words need english_ok with a reason.",
          schema::inputSchema(
              {{"country", schema::string()},
               {"terms", schema::stringArray()},
               {"app_id", schema::string()},
               {"save", schema::boolean()},
               {"notes",
                schema::arrayOf(schema::keywordNoteItem(),
                                "English meaning, pronunciation and the English idea for each term")},
               {"english_ok",
                schema::arrayOf(
                    schema::englishOKItem(),
                    "Outside English, with save=true: English words kept on purpose, each with a reason (local-word rule)")}},
              {"country", "terms"})},
         researchKeywordsTool},
        {{"competitor_words",
          "Words competitors use in their App Store name and subtitle in one country, most shared first, each marked if the app already uses it. Competitors default to the apps ranking above it for its tracked keywords there; or pass competitors (App Store IDs or links). Ideas only: check them with research_keywords.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"country", schema::string()},
               {"competitors", schema::stringArray("App Store IDs or apps.apple.com links (up to 10)")}},
              {"app_id", "country"})},
         competitorWordsTool},
        {{"competitor_screenshots",
          "The app's own current App Store screenshots and those of its main rivals in one country (the apps most often in the top 3 for its tracked keywords), as image URLs in store order. "
          "Use it before designing screenshots: see what the category shows and make the first three stand apart.",
          schema::inputSchema({{"app_id", schema::string()}, {"country", schema::string()}},
                              {"app_id", "country"})},
         competitorScreenshotsTool},
        {{"watch_competitor",
          "Watch (or with remove=true stop watching) a rival app for an app: from then on every keyword check records the rival's rank next to the app's own. "
          "Up to 5 rivals. competitor is an App Store ID or apps.apple.com link.",
          schema::inputSchema(
              {{"app_id", schema::string()}, {"competitor", schema::string()}, {"remove", schema::boolean()}},
              {"app_id", "competitor"})},
         watchCompetitorTool},
        {{"compare_competitors",
          "The app's rank and each watched rival's rank for every tracked keyword (optionally one country), most popular first, with how many keywords have a rival above the app.",
          schema::inputSchema({{"app_id", schema::string()}, {"country", schema::string()}}, {"app_id"})},
         compareCompetitorsTool},
        {{"apple_ads_popularity",
          "Apple's own search popularity (1\u2013100 across all genres, 100 = most searched; plus Apple Ads' 1\u20135 tier) for the newest published week, from the owner's Apple Ads account. "
          "Pass terms to look up any words in one country (cheap: up to 100 terms per request, no App Store scraping), or omit terms to refresh and list every tracked keyword of the app. "
          "Apple lists only each genre's top 500 terms per country; others come back as 'not listed' (use Lumo's estimate for those).",
          schema::inputSchema({{"app_id", schema::string()},
                               {"country", schema::string()},
                               {"terms", schema::stringArray()},
                               {"refresh", schema::boolean()}},
                              {"app_id"})},
         appleAdsPopularityTool},
        {{"apple_ads_ideas",
          "Apple Ads keyword ideas for the app (Apple's suggestions for its App Store ID), most popular first with Apple's relative 0\u2013100 popularity (across countries; may include other languages). Optionally scope to countries (comma-separated) and pass seeds: Apple uses one seed per request, so Lumo asks once per seed (up to 5) and groups the ideas by seed; seed quality varies a lot, so try a few. "
          "Ideas aren't checked for meaning or fit: research the promising ones before proposing.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"countries", schema::string()},
                               {"seeds", schema::stringArray()},
                               {"limit", schema::integer()}},
                              {"app_id"})},
         appleAdsIdeasTool},
        {{"get_board",
          "Tracked keywords for an app with latest rank, movement since the previous check, popularity and difficulty.",
          schema::inputSchema({{"app_id", schema::string()}, {"country", schema::string()}}, {"app_id"})},
         getBoardTool},
        {{"drop_keyword",
          "Stop tracking keywords (wrong meaning, matches unrelated apps, no demand, English copies). Pass term or terms, and country or countries. "
          "History is kept; the audit and board stop counting them. "
          "Say why in reason.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"country", schema::string()},
                               {"countries", schema::stringArray()},
                               {"term", schema::string()},
                               {"terms", schema::stringArray()},
                               {"reason", schema::string()}},
                              {"app_id", "reason"})},
         dropKeywordTool},
        {{"keyword_history", "Every dated check for one tracked keyword.",
          schema::inputSchema(
              {{"app_id", schema::string()}, {"country", schema::string()}, {"term", schema::string()}},
              {"app_id", "country", "term"})},
         keywordHistoryTool},
    };
}

} // namespace lumo
