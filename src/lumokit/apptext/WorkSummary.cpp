#include "apptext/WorkSize.h"
#include "base/LocaleData.h"

namespace lumo {

namespace {

std::string workGrouped(int64_t value) { return LocaleData::groupedInteger(value); }

std::string workLeftLine(const std::vector<WorkSize::Language>& languages) {
    std::string listed;
    for (const auto& language : languages) {
        if (language.appTextLeft <= 0) continue;
        if (!listed.empty()) listed += ", ";
        listed += language.language + " " + workGrouped(language.appTextLeft);
    }
    return listed.empty() ? listed : "App text still to translate: " + listed + " words.";
}

} // namespace

std::vector<std::string> WorkSize::summary() const {
    std::vector<std::string> lines;
    lines.push_back("About " + workGrouped(words()) +
                    " words per language (counted in the source language; a translation is about the same size).");
    if (appText)
        lines.push_back("- " + appText->name + ": " + workGrouped(appText->words) + " words in " +
                        std::to_string(appText->items) + " texts. Agents can translate these now.");
    else if (unopenedSource)
        lines.push_back(
            "- App text: Lumo couldn't open " + *unopenedSource +
            ", so the app's own text isn't counted. "
            "Call app_text_status to see why, or set_string_catalog to choose another .xcodeproj or .xcstrings.");
    else
        lines.push_back(
            "- App text: no Xcode project or String Catalog chosen yet, so the app's own text isn't counted.");
    if (hardCoded && hardCoded->items > 0)
        lines.push_back(
            "- " + hardCoded->name + ": " + workGrouped(hardCoded->words) + " words in " +
            std::to_string(hardCoded->items) +
            " texts. "
            "These show in English in every language until the code is changed (get_code_fix_brief).");
    if (keptInEnglish > 0)
        lines.push_back("- " + std::to_string(keptInEnglish) + " texts kept in English on purpose (not counted).");
    for (const auto& part : store)
        lines.push_back("- " + part.name + ": " + workGrouped(part.words) + " words");
    if (keywords > 0)
        lines.push_back("- Keywords: " + std::to_string(keywords) +
                        " terms, researched per country rather than translated (not counted).");
    if (auto left = workLeftLine(languages); !left.empty()) lines.push_back(std::move(left));
    lines.push_back("Word counts are estimates: the code check can miss text or list text that never shows.");
    return lines;
}

} // namespace lumo
