// The screenshot workflow, from agreeing the words to checking the rendered images.
#include "mcp/tools/ScreenshotTools.h"

#include "mcp/ToolSchema.h"
#include "mcp/tools/ToolDefinition.h"

namespace lumo {

namespace {

// Shared by screenshot_flow, file_captures, check_screenshots and render_screenshots.
// review_screenshots spells out its own text, because it also gives the folder layout, so a change
// of the default's wording has to be made there too. The string is only what the agent reads: the
// folder itself is chosen outside this table, so a different default written here changes the
// promise and not the behaviour.
const char* const folderDefault = "Defaults to the brief's folder";
// Shared by screenshot_flow and file_captures, so both promise the same when locales is left out:
// every listing language. Sending ["de-DE", "ja"] limits the call to those two. render_screenshots
// and review_screenshots also take a locales list but keep it without a description, while the two
// copy tools take a single locale string, so this text doesn't fit them.
const char* const localesDefault = "Only these listing locales (default: every listing language)";

} // namespace

// Each entry pairs what the agent reads (name, description, argument schema) with the function
// that runs the call. The pairing is by position in the braces, and the handlers all share one
// signature, so the compiler accepts a swapped pair and one tool would then answer for another. A
// new tool needs a handler declared in the header and an entry here. The vector is built anew on
// each call and belongs to the caller; filling it from a braced list copies the entries, so
// ToolDefinition must stay copyable.
std::vector<ToolDefinition> screenshotTools() {
    // In each inputSchema the first list gives the properties and the second names the required
    // ones. Nested schemas carry their own: propose_screenshot_copy needs app_id, locale and
    // items, and each item needs only headline. Adjacent string literals join with nothing between
    // them, so every part but the last ends in a space. Default sizes are stated as prose and have
    // to agree with the measuring code: on a 1000 by 2000 canvas, screenshot_text_space promises
    // an 85 pixel headline (0.085 of the shorter side), a 35.7 pixel subheadline (0.42 of that)
    // and 90 pixels of padding (4.5% of the height).
    return {
        {{"propose_screenshot_copy",
          "Before any screenshot is captured or designed: the headline and subheadline of every screenshot in one language, in screenshot order (give each item a canvas when canvases have different sets). Do the source language first; each translation must have the same number of items, written natively from the current source wording, with back_translation. "
          "Lumo rejects dropped or wrong punctuation, missing spaces and changed names (Apple Watch, the app name, glossary terms) and says exactly what to fix. "
          "If a flagged rule is deliberately broken (a style choice), resend with keep_as_is saying why. "
          "Independent agents then review it: an ok from a different AI company than the writer, or two separate oks, approves it (the owner can't judge every language). Only approved words may go on images.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"locale", schema::string()},
               {"keep_as_is", schema::string("Why Lumo's rule problems are intended (optional)")},
               {"items",
                schema::arrayOf(schema::inputSchema(
                    {{"headline", schema::string()},
                     {"subheadline", schema::string()},
                     {"back_translation", schema::string()},
                     {"canvas",
                      schema::string(
                          "Device id when canvases have different sets (iphone-large, iphone-duo-open, watch, \u2026); leave out when every canvas shows the same words")}},
                    {"headline"}))}},
              {"app_id", "locale", "items"})},
         proposeScreenshotCopyTool},
        {{"get_screenshot_copy",
          "The screenshot words per language with where each stands (missing, stale, unreviewed, flagged with the reviewer's note, reviewed, approved). Designs use the approved words exactly.",
          schema::inputSchema({{"app_id", schema::string()}, {"locale", schema::string()}}, {"app_id"})},
         getScreenshotCopyTool},
        {{"screenshot_flow",
          "Start here for screenshots. "
          "The steps in order, each done or not with exactly what's left: translate the app, fix text that skips translation, agree the words, capture the app in every language, check the captures, design, review, owner approval. "
          "Steps marked next don't depend on each other, so do any of them; call again after each step. "
          "Each pass stands on its own: new words, a new look or new captures only redo the steps built on them, and a keyword pass (get_audit, propose_listing) needs none of this. accept_texts takes texts the hard-coded check flags that are fine untranslated (brand names, units), as file:line or the exact text.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"devices", schema::stringArray("Canvas ids; defaults to the owner's choice in Lumo")},
               {"folder", schema::string(folderDefault)},
               {"locales", schema::stringArray(localesDefault)},
               {"accept_texts", schema::stringArray()}},
              {"app_id"})},
         screenshotFlowTool},
        {{"import_source_screenshots",
          "Import the owner's ordered primary-language app captures and exact titles for one device, into the local screenshot folder. "
          "Idempotent for matching captures. "
          "Use raw app screens here. "
          "Use screenshot_flow for finished marketing designs.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"device", schema::string()},
               {"shots", schema::arrayOf(schema::inputSchema({{"path", schema::string()},
                                                              {"headline", schema::string()},
                                                              {"subheadline", schema::string()}},
                                                             {"path", "headline"}))}},
              {"app_id", "device", "shots"})},
         importSourceScreenshotsTool},
        {{"file_captures",
          "After capturing the app: give the folder you saved raw app screenshots in (any layout). Lumo files each one under captures/<locale>/<device>/NN.png in name order: a locale or device id in its path wins, otherwise Lumo reads the screen's language and matches the image size to a device (two locales in one language, like es-ES and es-MX, need a folder name). Then it checks every capture: the app is in that language, nothing cut off (\u2026), no screen twice. "
          "Pass the captures folder itself to just re-check.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"source", schema::string("Folder with the raw captures")},
                               {"devices", schema::stringArray()},
                               {"folder", schema::string(folderDefault)},
                               {"locales", schema::stringArray(localesDefault)}},
                              {"app_id", "source"})},
         fileCapturesTool},
        {{"screenshot_brief",
          "Everything needed to design App Store screenshots in your own style: exact pixel sizes, the folder to save into, every language with its subtitle and search words (with English meanings).",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"devices",
                schema::stringArray(
                    "Canvas ids: iphone, ipad, ipad-landscape, iphone-duo-closed, iphone-duo-open, iphone-large, mac. "
                    "Defaults to the ones the owner picked in Lumo.")}},
              {"app_id"})},
         screenshotBriefTool},
        {{"check_screenshots",
          "Check finished screenshots in the brief's folder: sizes, counts, transparency, missing languages. "
          "Run after saving images.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"devices", schema::stringArray()},
                               {"folder", schema::string(folderDefault)}},
                              {"app_id"})},
         checkScreenshotsTool},
        {{"screenshot_text_space",
          "Before designing screenshots yourself: how much room each language's headline and subheadline need on a canvas, measured with real fonts (lines, font sizes, text height in pixels, and where the app screen can start below it). Let the text decide the space; the app screen gets the rest. "
          "Give text per locale (one {headline, subheadline}, or a list in screenshot order, the same shape review_screenshots takes); defaults: box 86% of the width, headline 8.5% of the canvas's shorter side, padding 4.5% of the height. "
          "When a headline wraps unevenly, suggestedHeadline gives a better line break.",
          schema::inputSchema(
              {{"app_id",
                schema::string(
                    "Measure this app's approved screenshot words when texts is left out, and say where texts differ from them")},
               {"device",
                schema::string(
                    "Canvas id (iphone, ipad, iphone-large, iphone-duo-closed, \u2026) or give width and height")},
               {"width", schema::integer()},
               {"height", schema::integer()},
               {"texts",
                schema::object(
                    "locale \u2192 {headline, subheadline} or a list of them; \\n marks a line break")},
               {"width_share", schema::number()},
               {"headline_size",
                schema::number(
                    "Input: share of the canvas's shorter side (default 0.085). The result's headlineSize is in pixels")},
               {"subheadline_size", schema::number("Share of the headline size (default 0.42)")},
               {"padding_share", schema::number()}},
              {"texts"})},
         screenshotTextSpaceTool},
        {{"review_screenshots",
          "After saving screenshots: Lumo reads each image back with this computer's text recognition and checks it against the copy you meant (all words readable, not cut off or covered, not tiny, not touching the edges, no single word left on the headline's last line), that the app screen is in the image's language, that no app screen is used twice in a set, and the size and transparency Apple requires. "
          "Fix what it reports and review again until ok. Give expected text per locale as a list in screenshot order.",
          schema::inputSchema(
              {{"app_id", schema::string()},
               {"folder",
                schema::string(
                    "Defaults to the brief's folder; images in <folder>/<locale>/<device>/01.png\u2026")},
               {"devices", schema::stringArray()},
               {"locales", schema::stringArray()},
               {"texts", schema::object("locale \u2192 [{headline, subheadline}] in screenshot order")}},
              {"app_id"})},
         reviewScreenshotsTool},
        {{"render_screenshots",
          "Draw a screenshot set with Lumo's renderer into the brief's folder (<folder>/<locale>/<device>/01.png\u2026), then check it. spec.shots lists screens in App Store order; each has captures (device id \u2192 path of a raw app screenshot; {locale} in the path is replaced by each language's code, so captures/{locale}/ipad/02.png uses that language's own filed capture) and text (locale \u2192 headline, subheadline). Headlines: short, native, under about 30 characters; put \\n where a line should break (needed for Japanese and Chinese). Optional template per shot: framed (default: app screen 75% of the image), full-bleed, or panorama (one phone tilted across this and the next 1\u20132 screenshots; give those pages' text in nextPages: locale \u2192 [{headline, subheadline}]), or duo (two screens side by side; second screen in secondCaptures: device id \u2192 path). Optional style: background (1 hex color, or 2+ for a gradient), backgroundImage (path), headlineColor, subheadlineColor, frameColor.",
          schema::inputSchema({{"app_id", schema::string()},
                               {"spec", schema::inputSchema({{"devices", schema::stringArray()},
                                                             {"shots", schema::bareObjectArray()},
                                                             {"style", schema::object()}},
                                                            {"shots"})},
                               {"locales", schema::stringArray()},
                               {"folder", schema::string(folderDefault)}},
                              {"app_id", "spec"})},
         renderScreenshotsTool},
    };
}

} // namespace lumo
