// app_text_status: how far the app's extracted text is translated per target language, the drafts
// still waiting, and the source hint about text Xcode cannot extract.
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/AppTextHints.h"
#include "base/NumberText.h"
#include "mcp/StringSource.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/AppTextTools.h"
#include "store/LumoStore.h"
#include "store/StringDraft.h"
#include "store/StringReviewIndex.h"

#include <algorithm>

namespace lumo {

namespace {

std::string statusCount(std::size_t value) { return NumberText::integer(static_cast<int64_t>(value)); }

// Gives for example "<path> (source en, 120 extracted strings, 4 with plural/device forms left to
// Xcode)"; the last part is dropped when no entry has such forms. The closing line feed lets the
// first language line follow directly.
std::string statusHeading(const AppStrings& strings) {
    const auto& entries = strings.entries();
    const auto withForms = std::count_if(entries.begin(), entries.end(),
                                         [](const AppStrings::Entry& entry) { return entry.hasVariations; });
    std::string heading = strings.path() + " (source " + strings.sourceLanguage() + ", " + statusCount(entries.size()) +
                          " extracted strings";
    if (withForms > 0) heading += ", " + statusCount(static_cast<std::size_t>(withForms)) + " with plural/device forms left to Xcode";
    return heading + ")\n";
}

// The coverage figures come from the strings alone, so waiting drafts don't change them. Passed
// drafts are part of the waiting ones: three drafts with one passed read "3 drafts waiting (1
// passed review)".
std::string languageStatusLine(const AppStrings& strings, const std::string& language,
                               const std::vector<StringDraft>& drafts, const StringReviewIndex& reviews) {
    const auto coverage = AppStrings::coverage(strings, language);
    std::size_t waiting = 0;
    std::size_t passed = 0;
    for (const auto& draft : drafts) {
        // Compared as exact text, so a draft counts only under the language code it was stored
        // with.
        if (draft.language != language) continue;
        ++waiting;
        if (reviews.state(draft) == StringReviewState::passed) ++passed;
    }
    return language + ": " + NumberText::integer(coverage.translated) + "/" + NumberText::integer(coverage.total) +
           " translated, " + NumberText::integer(coverage.missing) + " missing, " +
           NumberText::integer(coverage.needsReview) + " need review, " + statusCount(waiting) + " drafts waiting (" +
           statusCount(passed) + " passed review)";
}

// One element per draft, so a language with several drafts appears several times.
std::vector<std::string> draftLanguages(const std::vector<StringDraft>& drafts) {
    std::vector<std::string> languages;
    for (const auto& draft : drafts)
        languages.push_back(draft.language);
    return languages;
}

} // namespace

// Reads the app's strings, drafts and reviews, reopens a project export with the target languages,
// and then writes the heading, a line per language, the notes and the source hint. The heading and
// the lines use the same reopened strings, so their counts belong together.
std::string appTextStatusTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto source = server.stringSource(args::requiredString("app_id", arguments));
    const auto drafts = server.store().stringDrafts(source.app.id);
    // Built once and used for the drafts of every language line.
    const StringReviewIndex reviews(server.store().reviews(source.app.id));
    const auto wanted = draftLanguages(drafts);

    // A project's export holds only the languages it was made for: export the target languages too.
    // A catalog holds every language already, so the one reading serves.
    auto strings = source.strings;
    // The languages are matched against the first reading before `strings` is replaced; from here
    // on everything reads the new one, and the loop below matches again because its languages may
    // differ.
    if (strings->isProjectExport())
        strings = AppStringsSource::open(strings->path(), source.app.id,
                                         AppStrings::matchLanguages(*strings, source.locales, wanted), false,
                                         server.stopToken());

    std::vector<std::string> lines;
    for (const auto& language : AppStrings::matchLanguages(*strings, source.locales, wanted))
        lines.push_back(languageStatusLine(*strings, language, drafts, reviews));

    // The joined lines end without a line feed, which is why the notes added below begin with one.
    std::string text = statusHeading(*strings) + answer::lines(lines);
    // Explains why a language can have passed drafts and an unchanged missing count, so it is left
    // out when there are no drafts.
    if (!drafts.empty())
        text +=
            "\n"
            "Drafts still count as missing until the owner writes them into the app. "
            "Only drafts another agent passed are written; flagged ones wait for a fixed draft (get_strings flagged=true).";
    text += "\nCoverage counts extracted text only; it does not measure every word on screen.\n";
    // Scans by path, separately from the extracted strings, for the text that the coverage figures
    // can't include.
    const auto check = AppTextHints::scan(strings->path());
    text += AppTextHints::summaryWithNotes(check);
    for (const auto& example : check.examples)
        text += "\n" + example.location() + ": " + example.text;
    // These key forms are explained only for a project export, not for a single catalog.
    if (strings->isProjectExport())
        text +=
            "\n"
            "Keys like \"App/InfoPlist: NSCameraUsageDescription\" are Info.plist text (permission prompts): keep them short and plain. "
            "Each language has its own plural forms (\u2026|==|plural.one).";
    return text;
}

} // namespace lumo
