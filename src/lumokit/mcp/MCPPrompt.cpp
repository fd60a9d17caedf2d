#include "mcp/MCPPrompt.h"

namespace lumo {

namespace {

std::string argumentOr(const MCPPrompt::Arguments& arguments, const std::string& key,
                       const std::string& fallback) {
    const auto found = arguments.find(key);
    return found == arguments.end() || found->second.empty() ? fallback : found->second;
}

std::string mainLanguageText(const MCPPrompt::Arguments& arguments) {
    return "Using Vantor Lumo, improve the main-language App Store listing of " + promptAppName(arguments) +
           ".\n"
           "1. list_apps, get_app_context (read the description and do-not-translate terms), get_listing, get_board.\n"
           "2. Brainstorm candidate searches real users would type for what this app does, and read competitor_words for what rival apps put in their name and subtitle. "
           "Check candidates with suggest and research_keywords in the main country.\n"
           "3. Keep words where the app can realistically rank (moderate difficulty) and people actually search (popularity). Don't repeat words across name, subtitle and keyword field.\n"
           "4. propose_listing for the main locale with keyword_notes explaining each choice.\n"
           "Stop there: the owner approves in Lumo.";
}

std::string languagesText(const MCPPrompt::Arguments& arguments) {
    return "Using Vantor Lumo, localize the App Store listing of " + promptAppName(arguments) + " for " +
           argumentOr(arguments, "languages", "the first few languages in get_app_context addNext") +
           ".\n"
           "For each language: pick its main country (storefronts), use suggest, competitor_words and research_keywords there in the local language, look at who wins each search, then propose_listing with keyword_notes giving every term's English meaning. "
           "New languages also need a native description and promotional_text. "
           "Keep the do-not-translate terms as they are.\n"
           "Don't translate word for word: use what people in that country actually search. "
           "Independent reviewers approve localized drafts in Lumo.\n"
           "Hard rule (Lumo enforces it): every subtitle word, keyword and tracked word in a non-English country is the word people there type. "
           "Never copy the English list. "
           "English stays only as a name with no local word (Zigbee, MQTT), when the English spelling is also the local word, or when people there search it in English; give each in english_ok with a reason. "
           "Put product, brand and protocol names in set_glossary once: they then count as names in every language. "
           "Before dropping a word Lumo refused, check whether it's a real local word with the same spelling (english_ok local_word).";
}

std::string reviewText(const MCPPrompt::Arguments& arguments) {
    return "You are the independent reviewer for " + promptAppName(arguments) +
           " in Vantor Lumo. "
           "Call get_app_context, then get_review_queue.\n"
           "For every listing draft, purchase text and string translation: write your own back_translation into English, then submit_review with verdict ok, or flag plus a short English note (wrong meaning, unnatural phrasing, wrong term, over the limit, broken placeholder, keyword nobody searches). Judge each item on its own; don't rewrite drafts.";
}

std::string purchasesText(const MCPPrompt::Arguments& arguments) {
    return "Using Vantor Lumo, localize the in-app purchase and subscription names and descriptions of " +
           promptAppName(arguments) +
           ".\n"
           "get_app_context lists each purchase with its text per language. "
           "For every listing language (live or drafted) that's missing one, propose_purchase_text with a native name (2\u201330 characters) and description (up to 45), plus a back_translation. "
           "Keep brand names.";
}

std::string screenshotsText(const MCPPrompt::Arguments& arguments) {
    return "Using Vantor Lumo, design App Store screenshots for " + promptAppName(arguments) +
           ". Call screenshot_brief: it gives the canvases and exact sizes, the style the owner picked, and each language's headline words with meanings. "
           "Write headlines natively. "
           "Ask the owner where the raw app captures are (or use the ones they name), then draw the set with render_screenshots: one shot per screen in App Store order, captures per canvas, a short headline and subheadline per language. "
           "Read its notes (headlines that had to shrink) and shorten those. "
           "Run check_screenshots until it reports ready.";
}

std::string appTextText(const MCPPrompt::Arguments& arguments) {
    const auto language = arguments.find("language");
    return "Using Vantor Lumo, translate " + promptAppName(arguments) + "'s in-app strings into " +
           (language == arguments.end() ? std::string("the requested language") : language->second) +
           ". app_text_status, then get_strings for that language (page with offset), and submit_strings with a back_translation for each. "
           "Keep placeholders (%@, %lld, %1$@) exactly, keep the do-not-translate terms, and match the app's tone. "
           "The owner writes them into the catalog.";
}

std::vector<MCPPrompt> makePrompts() {
    const MCPPrompt::Argument trackedApp{"app", "Tracked app ID", true};
    const MCPPrompt::Argument namedApp{"app", "App name or id", false};
    return {
        {"lumo-review-performance",
         "Review country performance",
         "Compare impressions, page views, first downloads and keyword evidence after release.",
         {trackedApp},
         [](const MCPPrompt::Arguments& arguments) {
             return reviewPerformancePromptText(promptAppName(arguments));
         }},
        {"lumo-prepare-update",
         "Prepare an App Store update",
         "Resume ASO, screenshots, purchase text and app translations for the selected countries.",
         {trackedApp},
         [](const MCPPrompt::Arguments& arguments) {
             return prepareUpdatePromptText(promptAppName(arguments));
         }},
        {"lumo-main-language",
         "Improve the main-language listing",
         "Research the main country and propose a better name, subtitle and keyword field.",
         {namedApp},
         mainLanguageText},
        {"lumo-languages",
         "Localize the listing for more languages",
         "Research each country in its own language and propose native listings with English meanings.",
         {namedApp,
          {"languages", "Locales, e.g. de-DE, ja, es-MX. Empty: use get_app_context addNext.", false}},
         languagesText},
        {"lumo-review",
         "Second opinion on another agent's drafts",
         "Independently check drafts written by a different agent and mark each OK or flagged.",
         {namedApp},
         reviewText},
        {"lumo-purchases",
         "Localize in-app purchase names",
         "Propose in-app purchase and subscription names and descriptions for every listing language.",
         {namedApp},
         purchasesText},
        {"lumo-screenshots",
         "Design localized screenshots",
         "Design screenshots for every language from Lumo's brief and check them.",
         {namedApp},
         screenshotsText},
        {"lumo-app-text",
         "Translate the app's strings",
         "Translate the String Catalog for one language with back-translations.",
         {namedApp, {"language", "Catalog language, e.g. de or ja", true}},
         appTextText},
    };
}

} // namespace

std::string promptAppName(const MCPPrompt::Arguments& arguments) {
    return argumentOr(arguments, "app", "the app (ask list_apps which one)");
}

std::string reviewPerformancePromptText(const std::string& app) {
    return "Review ASO performance for app " + app +
           ". Use release_plan and store_visibility. "
           "For each selected country, use get_audit         with country and the current listing. "
           "Report dates, impressions, page views, first downloads and keyword changes.         Distinguish missing reports, a flat result and a measured decline. "
           "Show an evidence-backed keyword swap if one exists.         If the current release has only baseline measurements, say when the next comparison can be made. "
           "Return a short answer.";
}

std::string prepareUpdatePromptText(const std::string& app) {
    return "Prepare the next App Store update for app " + app +
           " using Vantor Lumo. "
           "Call release_plan first. "
           "Resume existing work. "
           "Use only the selected countries and their native search languages. "
           "Consult get_audit for one country at a time and store_visibility for the last release. "
           "Reuse measured keywords. "
           "Research missing candidates in batches of up to ten. "
           "Propose swaps only with evidence. "
           "Keep unauthorized third-party trademarks out of the keyword field. "
           "If the primary listing needs editing, propose it and wait for owner approval before deriving localized listings. "
           "Write native listings, purchase text and missing app strings with English meanings. "
           "Follow screenshot_flow. "
           "Preserve the supplied source titles and screen order. "
           "Use approved copy and real captures in each language. "
           "Report missing captures or catalogs. "
           "Render and check screenshots including OCR and fit. "
           "Respect the owner's source design approval. "
           "Read price suggestions for relevant purchases and territories. "
           "Work through independent unblocked steps. "
           "Skip unchanged work. "
           "Stop when only owner input or review remains. "
           "End with a specific next action. "
           "If another agent must review, end with HANDOFF_REVIEW on its own line.";
}

const std::vector<MCPPrompt>& MCPPrompt::all() {
    static const std::vector<MCPPrompt> prompts = makePrompts();
    return prompts;
}

nlohmann::json MCPPrompt::listEntry() const {
    auto entries = nlohmann::json::array();
    for (const auto& argument : arguments)
        entries.push_back({{"name", argument.name},
                           {"description", argument.description},
                           {"required", argument.required}});
    return {
        {"name", name}, {"title", title}, {"description", description}, {"arguments", std::move(entries)}};
}

nlohmann::json MCPPrompt::listResult() {
    auto prompts = nlohmann::json::array();
    for (const auto& prompt : all())
        prompts.push_back(prompt.listEntry());
    return {{"prompts", std::move(prompts)}};
}

std::optional<nlohmann::json> MCPPrompt::getResult(const nlohmann::json& params) {
    const auto name = params.find("name");
    if (name == params.end() || !name->is_string()) return std::nullopt;
    for (const auto& prompt : all()) {
        if (prompt.name != name->get_ref<const std::string&>()) continue;
        Arguments texts;
        if (const auto given = params.find("arguments"); given != params.end() && given->is_object())
            for (const auto& [key, value] : given->items())
                if (value.is_string()) texts[key] = value.get<std::string>();
        const nlohmann::json message = {{"role", "user"},
                                        {"content", {{"type", "text"}, {"text", prompt.text(texts)}}}};
        return nlohmann::json{{"description", prompt.description},
                              {"messages", nlohmann::json::array({message})}};
    }
    return std::nullopt;
}

} // namespace lumo
