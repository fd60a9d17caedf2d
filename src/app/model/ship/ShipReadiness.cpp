/*
 * Sums up the drafts as four rows in a fixed order. One pass over the proposals finds whether the
 * main language has a draft and which other languages do; the screenshot and price rows are
 * constant and don't depend on the input. The pill helpers turn a row's status into text and tone.
 */
#include "app/model/ship/ShipReadiness.h"

#include "app/model/PlaceNames.h"
#include "store/Proposal.h"

#include <set>

namespace lumo {

namespace {

ShipReadiness::Row mainLanguageRow(const std::string& primaryLocale, bool hasDraft) {
    return {Step::english, PlaceNames::languageName(primaryLocale) + " listing",
            hasDraft ? "A draft is waiting for you to approve."
                     : "No draft yet. Ask your agent to optimize the main language.",
            hasDraft ? ShipReadiness::Status::waiting : ShipReadiness::Status::empty};
}

ShipReadiness::Row otherLanguagesRow(size_t count) {
    if (count == 0)
        return {Step::languages, "Other languages", "No drafts yet. Your agent drafts one per language.",
                ShipReadiness::Status::empty};
    // Carries both the plural and the verb: 1 gives "1 language draft is waiting", 3 gives "3
    // language drafts are waiting".
    const std::string ending = count == 1 ? " is" : "s are";
    return {Step::languages, "Other languages",
            std::to_string(count) + " language draft" + ending + " waiting for you to approve.",
            ShipReadiness::Status::waiting};
}

} // namespace

std::array<ShipReadiness::Row, 4> ShipReadiness::rows(const std::string& primaryLocale,
                                                      const std::vector<Proposal>& proposals) {
    bool primaryDraft = false;
    // A set, so several drafts for one locale count as one language: drafts for "de", "de" and
    // "fr" give 2.
    std::set<std::string> otherLocales;
    for (const auto& proposal : proposals) {
        if (proposal.status != "draft") continue;
        if (proposal.locale == primaryLocale)
            primaryDraft = true;
        else
            otherLocales.insert(proposal.locale);
    }
    return {mainLanguageRow(primaryLocale, primaryDraft), otherLanguagesRow(otherLocales.size()),
            Row{Step::screenshots, "Screenshots", "Optional. New images for each language and device.",
                Status::optional},
            Row{Step::pricing, "Prices", "Optional. Fairer prices per country.", Status::optional}};
}

std::string ShipReadiness::pillText(Status status) {
    switch (status) {
    case Status::waiting:
        return "Needs your OK";
    case Status::empty:
        return "Not started";
    case Status::optional:
        return "Optional";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new status isn't handled.
    return {};
}

Tone ShipReadiness::pillTone(Status status) {
    // Only a row that waits for the owner is coloured; the other two stay neutral.
    return status == Status::waiting ? Tone::okay : Tone::none;
}

} // namespace lumo
