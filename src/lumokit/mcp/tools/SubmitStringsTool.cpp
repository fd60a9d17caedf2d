// submit_strings: an agent's translations of the app's strings for one language, each checked
// against the string's present source text and saved as a waiting draft for the owner and the
// reviewers, with a snapshot of what it was written against.
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/LanguageCode.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/StringCatalog.h"
#include "base/CopyCheck.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "mcp/StringSource.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/AppTextTools.h"
#include "store/LumoStore.h"
#include "store/StringDraft.h"

#include <stdexcept>
#include <unordered_map>
#include <variant>

namespace lumo {

namespace {

// Agents send a language's strings in a few large calls; a whole app's text fits in one.
constexpr std::size_t maximumSubmittedStrings = 5'000;

// What one call checks its translations against.
struct SubmissionContext {
    const AppStrings& strings;
    std::string language;
    std::unordered_map<std::string, const AppStrings::Entry*> entries; // by key in canonical composition
    std::vector<std::string> names;                                  // kept exactly as written
};

// One accepted translation and the snapshot stored with it.
struct AcceptedString {
    StringDraft draft;
    std::string snapshot;
};

bool isOverLength(const std::string& text) {
    std::size_t scalars = 0;
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++scalars;
    return scalars > args::textLength;
}

// The texts of one item as sent; a member of the wrong type fails naming it.
struct SubmittedString {
    const std::string* key;
    const std::string* value;
    const std::string* meaning;
    const std::string* keepAsIs;
};

SubmittedString submittedString(const args::Object& item) {
    return {args::sentText("key", item), args::sentText("value", item), args::sentText("back_translation", item),
            args::sentText("keep_as_is", item)};
}

// The item's draft, or the rejection line that tells the agent what to fix.
std::variant<AcceptedString, std::string> checkedString(const SubmissionContext& context, const args::Object& item,
                                                        const std::string& author) {
    SubmittedString sent{};
    try {
        sent = submittedString(item);
    } catch (const LumoError& wrongType) {
        return wrongType.message();
    }
    if (sent.key == nullptr || sent.value == nullptr)
        return item.path() + ": each translation needs key and value.";
    const std::string& sentKey = *sent.key;
    const std::string& text = *sent.value;
    const auto reject = [&](const std::string& reason) { return sentKey + ": " + reason; };
    if (sent.meaning == nullptr || Text::trimmed(*sent.meaning).empty())
        return reject("back_translation must contain the English meaning");
    if (isOverLength(sentKey) || isOverLength(text) || isOverLength(*sent.meaning))
        return reject("longer than " + NumberText::integer(static_cast<int64_t>(args::textLength)) +
                      " characters; send a shorter text");
    const auto found = context.entries.find(Text::nfc(sentKey));
    if (found == context.entries.end() && sentKey.empty())
        return item.path() + ": the key is empty. Send each string's key as get_strings gives it.";
    if (found == context.entries.end()) return reject("not in this language's translatable strings");
    const AppStrings::Entry& entry = *found->second;
    if (const auto problem = context.strings.lockReason(entry.key, context.language)) return reject(*problem);
    if (const auto problems = StringCatalog::translationProblem(entry.source, text); !problems.empty())
        return reject(Text::joined(problems, "; "));
    if (sent.keepAsIs == nullptr || sent.keepAsIs->empty())
        if (const auto problems = CopyCheck::check(text, context.language, entry.source, context.names);
            !problems.empty())
            return reject(Text::joined(problems, " ") + " (or resend with keep_as_is saying why)");
    StringDraft draft{context.language, entry.key, text, *sent.meaning, author};
    auto snapshot = AppTextDraftSource::make(context.strings, entry, draft).encoded();
    return AcceptedString{std::move(draft), std::move(snapshot)};
}

std::string rejectedLines(const std::vector<std::string>& rejected) {
    return "Rejected " + NumberText::integer(static_cast<int64_t>(rejected.size())) + ":\n" + answer::lines(rejected);
}

std::string submissionAnswer(std::size_t saved, const std::string& languageNote,
                             const std::vector<std::string>& rejected) {
    std::string text =
        "Saved " + NumberText::integer(static_cast<int64_t>(saved)) + " for the owner to review." + languageNote;
    if (!rejected.empty()) text += "\n" + rejectedLines(rejected);
    return text;
}

// A call that saves nothing fails, so the agent can't read it as done.
void refuseSavingNothing(std::size_t items, const std::vector<std::string>& rejected) {
    if (items == 0)
        throw LumoError::badData(
            "strings is empty: send each translation as an object with key, value and back_translation.");
    if (rejected.size() == items)
        throw std::runtime_error("Nothing saved: every translation was rejected. Fix them and send them again.\n" +
                                 rejectedLines(rejected));
}

} // namespace

std::string submitStringsTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto source = server.stringSource(args::requiredString("app_id", arguments));
    const std::string requested = args::requiredString("language", arguments, args::termLength);
    const std::string language =
        matchCatalogLanguage(requested, source.strings->languages(), source.strings->sourceLanguage());

    // Checked against the project as it is now: a project is exported afresh; a catalog was read
    // just now, so that one reading serves.
    auto strings = source.strings;
    if (strings->isProjectExport()) {
        auto languages = strings->languages();
        languages.push_back(language);
        strings = AppStringsSource::open(strings->path(), source.app.id, languages, true, server.stopToken());
    }
    if (language == strings->sourceLanguage()) throw LumoError::badData(language + " is the source language.");

    SubmissionContext context{*strings, language, {}, {source.app.name}};
    for (const auto& entry : strings->entriesFor(language))
        context.entries.emplace(Text::nfc(entry.key), &entry);
    for (const auto& term : server.glossaryTerms(source.app.id))
        context.names.push_back(term.term);

    std::vector<AcceptedString> accepted;
    std::vector<std::string> rejected;
    const auto items = args::requiredObjectArray("strings", arguments, maximumSubmittedStrings);
    for (const auto& item : items) {
        auto checked = checkedString(context, item, server.clientName());
        if (auto* line = std::get_if<std::string>(&checked))
            rejected.push_back(std::move(*line));
        else
            accepted.push_back(std::get<AcceptedString>(std::move(checked)));
    }

    refuseSavingNothing(items.size(), rejected);

    // The snapshots and the drafts land together or not at all.
    std::vector<StringDraft> drafts;
    for (const auto& string : accepted)
        drafts.push_back(string.draft);
    const double now = server.clock().now();
    server.store().transaction([&] {
        for (const auto& string : accepted)
            server.store().setAppSetting(source.app.id, AppTextDraftSource::settingKey(language, string.draft.key),
                                         string.snapshot, now);
        server.store().saveStringDrafts(source.app.id, language, drafts);
    });
    return submissionAnswer(accepted.size(), newLanguageNote(language, source.strings->languages()), rejected);
}

} // namespace lumo
