// propose_screenshot_copy: one language's screenshot words, checked against the source words and
// saved as a new version that waits for independent review.
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/DraftTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

// Screenshot words are short; a back-translation may run a little longer.
constexpr std::size_t proposedWordsLength = args::noteLength;

// A missing headline becomes an empty one instead of refusing the call here. An empty
// back-translation is kept as sent, and requireBackTranslations later treats it like a missing
// one.
ScreenshotCopy::Item proposedScreenshotItem(const args::Object& item) {
    ScreenshotCopy::Item made;
    made.headline = Text::trimmedSpaces(args::optionalString("headline", item, proposedWordsLength).value_or(""));
    made.subheadline = args::optionalString("subheadline", item, proposedWordsLength);
    made.backTranslation =
        args::optionalString("back_translation", item, proposedWordsLength, args::EmptyText::kept);
    made.canvas = args::optionalString("canvas", item, args::termLength);
    return made;
}

std::vector<ScreenshotCopy::Item> proposedScreenshotItems(const nlohmann::json& arguments) {
    std::vector<ScreenshotCopy::Item> items;
    for (const auto& item : args::objectArrayArgument("items", arguments))
        items.push_back(proposedScreenshotItem(item));
    // An empty list would otherwise be saved as a version without any words.
    if (items.empty()) throw LumoError::badData("Give one item per screenshot.");
    return items;
}

// Called only for languages other than the main one. A back-translation of nothing but spaces
// counts as missing, and items are numbered from 1, so items[0] is reported as "Item 1".
void requireBackTranslations(const std::vector<ScreenshotCopy::Item>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Text::trimmedSpaces(items[i].backTranslation.value_or("")).empty())
            throw LumoError::badData("Item " + std::to_string(i + 1) +
                                     " needs back_translation (your words rendered back into English).");
}

// Recognizes these problems by their wording alone, so the phrase must stay the same as in the
// problems checkProposal returns; if they drift apart, keep_as_is starts to override them.
bool mentionsSourceLanguage(const std::vector<std::string>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const std::string& problem) {
        return problem.find("the source language has") != std::string::npos;
    });
}

// `copy` is the state after saving, so the languages named are those stored at that moment.
std::string savedWordsText(const ScreenshotCopy::LocaleSet& saved, const ScreenshotCopy& copy, bool isSource,
                           const std::optional<std::string>& keptAsIs) {
    std::string text =
        "Saved " + std::to_string(saved.items.size()) + " screenshot texts for " + saved.locale +
        " (version " + std::to_string(saved.version) +
        "). Independent agents review them next (get_review_queue): Outside the main language a draft is approved by an ok from an agent of a different AI company than the writer, or by two separate agents' oks.";
    std::vector<std::string> translations;
    for (const auto& [locale, set] : copy.sets)
        if (locale != saved.locale) translations.push_back(locale);
    if (isSource && !translations.empty())
        text += "\nThe source wording changed, so these translations need redoing from it: " +
                Text::joined(translations, ", ") + ".";
    // Both are set only when the save went through despite problems; a clean proposal has neither,
    // even if keep_as_is was sent.
    if (saved.ruleNotes && keptAsIs) text += "\nKept as is (" + *keptAsIs + "): " + Text::joined(*saved.ruleNotes, " ");
    return text;
}

} // namespace

std::string proposeScreenshotCopyTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    const auto requested = args::requiredString("locale", arguments, args::termLength);
    // From here on the resolved locale is used for lookup, comparison and saving, so different
    // spellings that resolve alike share one set.
    const auto resolved = Catalog::appStoreLocale(requested);
    if (!resolved) throw LumoError::badData(requested + " isn't an App Store Connect listing locale.");
    const std::string& locale = *resolved;
    const auto copy = ScreenshotCopy::load(app.id, server.store());
    const auto items = proposedScreenshotItems(arguments);

    const bool isSource = locale == app.primaryLocale;
    // Stays null for the main language. Otherwise it points into `copy`, which must therefore
    // outlive it and stay unchanged.
    const ScreenshotCopy::LocaleSet* sourceSet = nullptr;
    if (!isSource) {
        const auto found = copy.sets.find(app.primaryLocale);
        if (found == copy.sets.end())
            throw LumoError::badData("Propose " + app.primaryLocale +
                                     " words first; translations are checked against them.");
        sourceSet = &found->second;
        requireBackTranslations(items);
    }
    // The main language is checked without source items, as it is itself the source.
    const auto problems = ScreenshotCopy::checkProposal(
        items, locale, sourceSet ? std::optional(sourceSet->items) : std::nullopt, drafts::namesToKeep(server, app));
    const auto keepAsIs = args::optionalString("keep_as_is", arguments, args::noteLength);
    // Problems without keep_as_is refuse the call. With it they are let through, unless one of
    // them reports a mismatch with the source language, which no reason can override.
    if (!problems.empty() && (!keepAsIs || mentionsSourceLanguage(problems)))
        throw LumoError::badData("Not saved. Fix and propose again:\n" + Text::joined(problems, "\n"));

    // The source version is part of the comparison: if a translation was made against source
    // version 2 and the source is now at 3, sending the same words again saves a new version tied
    // to 3 instead of answering "No change".
    const std::optional<int64_t> sourceVersion = sourceSet ? std::optional(sourceSet->version) : std::nullopt;
    if (const auto current = copy.sets.find(locale);
        current != copy.sets.end() && current->second.items == items && current->second.sourceVersion == sourceVersion) {
        const auto status = copy.statuses({locale}, app.primaryLocale, server.store().reviews(app.id)).front();
        return "No change: " + locale + " already has these words (" + status.state + ").";
    }

    const double now = server.clock().now();
    ScreenshotCopy::LocaleSet saved;
    // The version counts on from the set handed to the callback, not from the copy loaded earlier:
    // no set gives 1, version 4 gives 5. `saved` is declared outside so the reply can describe
    // what was stored.
    const auto updated = ScreenshotCopy::update(app.id, server.store(), now, [&](ScreenshotCopy& stored) {
        const auto previous = stored.sets.find(locale);
        // The values are matched to LocaleSet's members by position, so their order must follow
        // the struct. The whole set is replaced, and only the version number builds on the
        // previous one.
        saved = {locale,
                 items,
                 server.clientName(),
                 now,
                 previous == stored.sets.end() ? 1 : previous->second.version + 1,
                 sourceVersion,
                 problems.empty() ? std::nullopt : keepAsIs,
                 problems.empty() ? std::nullopt : std::optional(problems),
                 std::nullopt,
                 std::nullopt,
                 std::nullopt};
        stored.sets[locale] = saved;
    });
    return savedWordsText(saved, updated, isSource, saved.keptAsIs);
}

} // namespace lumo
