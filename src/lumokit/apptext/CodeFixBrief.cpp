/*
 * Builds the brief as one Markdown string: a heading with totals, fixed instructions, the texts to
 * fix grouped by file, and the accepted ones as a list to leave alone. The examples are first
 * split by the accepted set, and each part is then sorted on its own, which the grouping by file
 * relies on.
 */
#include "apptext/CodeFixBrief.h"
#include "apptext/WorkSize.h"

#include <algorithm>

namespace lumo {

namespace {

using Example = AppTextHints::Example;

// The text ends with an empty line because the next heading is appended straight after it.
// Backslashes are doubled so that the reader sees Swift's own interpolation, \(amount).
const char* const briefInstructions =
    "## How\n"
    "- Text shown on screen from a plain `String` (stored properties, computed properties, function results, error messages, alert text): use `String(localized: \"\u2026\", comment: \"\u2026\")`, or make the property a `LocalizedStringResource` and show it with `Text(resource)`.\n"
    "- `Text(verbatim: \"\u2026\")` or `Text(String(\"\u2026\"))` of a fixed phrase: use `Text(\"\u2026\")`.\n"
    "- Words glued to a value (`Text(amount + \" today\")`): one localized string with interpolation, `String(localized: \"\\(amount) today\")`, so each language can order the words.\n"
    "- Enums whose raw value is shown (`case daily = \"Daily\"`): keep the raw value as it is (it may be saved or synced) and add a `title: LocalizedStringResource` (or `String(localized:)`) that the UI shows instead of `rawValue`.\n"
    "- Default or sample content saved into the user's data (starter activities, seed items): localize the text when it is created, never translate data that is already saved.\n"
    "- Leave alone: identifiers, keys, `UserDefaults` and `Codable` names, analytics, logs, URLs, test code, and the texts under \"Kept in English\" below.\n"
    "- Add a short `comment:` where a word could be read two ways (a verb or a noun, a button or a title).\n"
    "- Plurals: use one string with the number interpolated; Xcode adds plural forms in the String Catalog.\n"
    "- If the project has no `Localizable.xcstrings`, add one to the app target (Xcode fills it in on the next build).\n"
    "\n"
    "## Done when\n"
    "- The app builds and its tests pass, and the screens look the same in English.\n"
    "- In Vantor Lumo, App text \u2192 Check again lists none of these texts (or only ones kept in English on purpose).\n"
    "\n";

// A text found in several places counts once, since insert reports true only the first time. If
// "Save" counts as one word and "Add item" as two, then "Save", "Save", "Add item" give 3, not 4.
int64_t briefDistinctWords(const std::vector<Example>& examples) {
    std::set<std::string> seen;
    int64_t words = 0;
    for (const auto& example : examples)
        if (seen.insert(example.text).second) words += WorkSize::wordCount(example.text);
    return words;
}

void briefSortByFileAndLine(std::vector<Example>& examples) {
    // Lines compare as numbers, so 9 comes before 10, but file names compare as text, so
    // "View10.swift" comes before "View2.swift". The stable sort keeps examples on the same line
    // in the order given.
    std::stable_sort(examples.begin(), examples.end(), [](const Example& a, const Example& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
}

} // namespace

std::optional<std::string> CodeFixBrief::text(const std::string& appName, const std::string& projectPath,
                                              const std::vector<Example>& examples, bool scanned,
                                              const std::set<std::string>& accepted) {
    std::vector<Example> pending;
    std::vector<Example> kept;
    for (const auto& example : examples)
        (example.isAccepted(accepted) ? kept : pending).push_back(example);
    // Accepted texts alone don't make a brief; there must be at least one left to fix.
    if (!scanned || pending.empty()) return std::nullopt;

    // This counts places, repeats included, while the word total counts distinct texts: "Save" in
    // three places adds 3 here and its words only once there.
    const std::string count = std::to_string(pending.size());
    std::string brief =
        "# Make " + appName + "'s text translatable\n\nProject: " + projectPath +
        "\nVantor Lumo's code check found " + count + " texts (about " +
        std::to_string(briefDistinctWords(pending)) +
        " words) that Xcode's localization export doesn't pick up, so they show in English in every language. "
        "Change the code so Xcode extracts them. "
        "Don't translate anything and don't change the English wording: Lumo's agents translate once the text is extracted.\n"
        "\n" +
        briefInstructions + "## Texts to fix (" + count + ")\n";
    // Byte order of UTF-8 is code point order.
    briefSortByFileAndLine(pending);
    // Starting with no file makes the first example open a heading. Examples in a.swift, a.swift
    // and b.swift then give two headings; unsorted, a file could get several.
    std::optional<std::string> file;
    for (const auto& example : pending) {
        if (example.file != file) brief += "\n### " + example.file + "\n";
        file = example.file;
        brief += "- line " + std::to_string(example.line) + ": \"" + example.preview() + "\"\n";
    }
    if (!kept.empty()) {
        briefSortByFileAndLine(kept);
        brief += "\n## Kept in English on purpose (leave these alone)\n";
        for (const auto& example : kept)
            brief += "- " + example.location() + " \"" + example.preview() + "\"\n";
    }
    return brief;
}

} // namespace lumo
