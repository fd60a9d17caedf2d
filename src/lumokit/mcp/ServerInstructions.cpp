#include "mcp/ServerInstructions.h"

namespace lumo {

const char* const serverInstructions =
    "Vantor Lumo localizes the owner's App Store listings. "
    "Typical flow:\n"
    "1. list_apps (or track_app) to pick an app, then get_app_context: description, categories, in-app purchases, terms to keep in English,\n"
    "   competitors. "
    "Read it before suggesting any words.\n"
    "2. Main language first: research_keywords for candidate terms in the main country, then propose_listing for that locale.\n"
    "3. After the owner approves the main language in the app, for each target country: suggest (autocomplete) and research_keywords in that\n"
    "   country's own language, read who wins each search (top apps), then propose_listing for that country's locale with keyword_notes\n"
    "   giving each term's English meaning. "
    "The owner doesn't speak these languages, so meanings are required.\n"
    "   For a language the listing doesn't have yet, also send a description (and promotional_text) written natively in that language:\n"
    "   Apple won't accept a new language for review without one.\n"
    "Rules: name and subtitle \u2264 30 characters, keyword field \u2264 100 characters, comma-separated, no spaces after commas, don't repeat\n"
    "words already in the name or subtitle. "
    "Popularity and difficulty are 0\u2013100 estimates. research_keywords is rate limited; batch wisely.\n"
    "Apple Ads (when the owner connected it): research_keywords and get_board also show Apple's own weekly popularity (1\u2013100) per country.\n"
    "apple_ads_popularity looks up any terms cheaply before you research them; apple_ads_ideas lists Apple's keyword ideas for the app.\n"
    "Apple's report lists only each genre's 500 most-searched terms per country. "
    "A term it doesn't list is outside those, not zero:\n"
    "fall back to Lumo's estimate for it. apple_ads_ideas popularity is Apple's relative score across countries, not per country.\n"
    "Screenshots: follow screenshot_flow step by step (translate the app first, capture each language, file_captures, design, review_screenshots).\n"
    "screenshot_brief gives sizes, folder and words per language. "
    "Either draw them with render_screenshots (raw app captures plus native headlines) or design your own PNGs there; then check_screenshots.\n"
    "In-app purchases and subscriptions: get_app_context lists them with their text per language; propose_purchase_text for each language\n"
    "that's missing or weak (in-app purchase name 2\u201330 characters, description \u226445), with a back_translation.\n"
    "App text: app_text_status, then get_strings per language and submit_strings with a back_translation for each. "
    "Keep placeholders (%@, %lld) exactly.\n"
    "Second opinion: a different agent can call get_review_queue and submit_review to check another agent's drafts independently.\n"
    "You can't approve your own drafts or upload. Outside the main language, other agents' oks in submit_review approve listing\n"
    "drafts, purchase texts and screenshot words: an ok from a different AI company than the writer, or two separate oks. "
    "The owner approves the main language, writes app text into the catalog and uploads, in the app.";

} // namespace lumo
