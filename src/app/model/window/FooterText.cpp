/*
 * Derives the footer's guidance line, its button and the upload dialog's wording from the fields
 * the caller has filled in. guide() and nextAction() both switch on `step`, so the sentence and
 * the button describe the same step. The proposal filters feed the listing steps, while
 * shipSummary(), uploadDisabled() and the upload texts read `plan` and `sendsScreenshots`. Nothing
 * here changes a field, so each answer is as fresh as the values copied in.
 */
#include "app/model/window/FooterText.h"

#include "app/model/PlaceNames.h"
#include "app/model/ValueTexts.h"
#include "base/LocaleData.h"
#include "base/Text.h"

#include <set>

namespace lumo {

namespace {

// Counts for the owner, with the locale's digit grouping.
std::string footerGrouped(int64_t count) {
    return LocaleData::groupedInteger(count);
}

} // namespace

std::vector<Proposal> FooterText::draftProposals() const {
    std::vector<Proposal> drafts;
    for (const Proposal& proposal : proposals)
        if (proposal.status == "draft") drafts.push_back(proposal);
    return drafts;
}

// Takes the first draft in `proposals` order whose locale is the primary one. The result is a
// copy, so it outlives the temporary list it was found in.
std::optional<Proposal> FooterText::mainDraft() const {
    for (const Proposal& proposal : draftProposals())
        if (proposal.locale == app.primaryLocale) return proposal;
    return std::nullopt;
}

bool FooterText::approvedMainText() const {
    for (const Proposal& proposal : proposals)
        if (proposal.locale == app.primaryLocale && proposal.status == "approved") return true;
    return false;
}

// Keeps one draft per locale, the first in `proposals` order, and leaves out the primary locale,
// which mainDraft() covers. With an English primary, drafts for en, de, fr and de again give two
// entries, so the count in guide() is of languages, not of drafts.
std::vector<Proposal> FooterText::languageDrafts() const {
    std::vector<Proposal> drafts;
    std::set<std::string> seen;
    for (const Proposal& proposal : draftProposals())
        if (proposal.locale != app.primaryLocale && seen.insert(proposal.locale).second)
            drafts.push_back(proposal);
    return drafts;
}

std::string FooterText::translationCounts() const {
    int64_t ready = 0, flagged = 0;
    for (const StringReviewState state : stringStates) {
        ready += state == StringReviewState::passed ? 1 : 0;
        flagged += state == StringReviewState::flagged ? 1 : 0;
    }
    // Whatever is neither passed nor flagged counts as waiting, so a review state added later
    // would land here too. Of 10 strings with 6 passed and 1 flagged, 3 wait.
    const int64_t waiting = static_cast<int64_t>(stringStates.size()) - ready - flagged;
    std::vector<std::string> parts;
    if (ready > 0) parts.push_back(footerGrouped(ready) + " reviewed and ready to write");
    if (waiting > 0) parts.push_back(footerGrouped(waiting) + " waiting for a reviewer");
    if (flagged > 0) parts.push_back(footerGrouped(flagged) + " flagged, back with your agent");
    // Zero counts are left out above. The caller must have at least one string state, or only the
    // full stop remains; guide() checks that first.
    return Text::joined(parts, " · ") + ".";
}

std::string FooterText::shipSummary() const {
    if (!plan) return "";
    // Problems are reported before the empty-plan test, so a plan with blockers but no steps still
    // says what holds it up.
    if (plan->blockers > 0)
        return "Fix " + ValueTexts::counted(plan->blockers, "problem") + " before uploading.";
    // Screenshots count as something to upload even when the plan has no steps; uploadDisabled()
    // makes the same test.
    if (plan->steps == 0 && !sendsScreenshots) return "Nothing to upload yet.";
    return ValueTexts::counted(plan->steps, "change") +
           " ready. Nothing leaves this computer until you upload.";
}

std::string FooterText::guide() const {
    switch (step) {
    case Step::overview:
        return cycle ? cycle->summary : "";
    case Step::english:
        // An open draft wins over an approved text: when both exist, the new draft is what still
        // needs a decision.
        if (mainDraft()) return "Your main listing draft is ready to approve.";
        if (approvedMainText()) return "Approved. It goes up with the other changes in Ship.";
        return "No draft yet. Ask your agent to optimize the main language.";
    case Step::languages: {
        const size_t n = languageDrafts().size();
        if (n > 0)
            return ValueTexts::counted(static_cast<int64_t>(n), "language draft") +
                   " awaiting independent review.";
        return std::to_string(app.countries.size()) + " countries tracked.";
    }
    case Step::screenshots:
        return "Screenshots are optional for each update.";
    case Step::appText:
        // The order matters: until the catalog has been read, an empty `stringStates` doesn't mean
        // that there is nothing to translate.
        if (!catalogReady) return "Reading the app's text…";
        if (!stringStates.empty()) return translationCounts();
        return hasCatalog ? "No translations waiting."
                          : "Choose the app's Xcode project to translate its text.";
    case Step::pricing:
        return pricesPlanned ? "New prices saved for Ship." : "Optional: fairer prices per country.";
    case Step::ship:
        // Loading is tested before the plan, so a plan already held isn't summed up while the
        // listing is being read; uploadDisabled() is true in that state as well.
        if (listingLoading) return "Reading App Store Connect…";
        if (plan) return shipSummary();
        return "Connect App Store Connect in Settings to upload.";
    case Step::review:
        if (cycle && cycle->lastRelease)
            return "What " + cycle->lastRelease->version +
                   " did in every country. Pick a figure to colour the country tiles.";
        return "Unlocks when an update goes live.";
    }
    return "";
}

FooterText::NextAction FooterText::nextAction() const {
    switch (step) {
    case Step::overview:
        return {"Start next update", Action::goToStep, Step::english};
    case Step::english:
        if (mainDraft())
            return {"Approve " + PlaceNames::languageName(app.primaryLocale), Action::approve,
                    Step::languages};
        return {"Continue", Action::goToStep, Step::languages};
    case Step::languages:
        return {"Continue", Action::goToStep, Step::screenshots};
    case Step::appText:
        // The label uses `passedStrings`, a field of its own that isn't counted from
        // `stringStates`; whoever fills both must keep them in agreement. No target is given, as
        // writing isn't a move to another step.
        if (passedStrings > 0)
            return {"Write " + footerGrouped(passedStrings) + " reviewed translation" +
                        (passedStrings == 1 ? "" : "s"),
                    Action::writeTranslations, std::nullopt};
        return {"Continue", Action::goToStep, Steps::next(step)};
    case Step::screenshots:
    case Step::pricing:
        return {"Continue", Action::goToStep, Steps::next(step)};
    case Step::ship:
        return {"Upload to App Store Connect", Action::upload, std::nullopt};
    case Step::review:
        return {"Plan the next update", Action::goToStep, Step::english};
    }
    return {"Continue", Action::goToStep, std::nullopt};
}

bool FooterText::uploadDisabled(bool busy, bool shotPlanBlocked) const {
    // A missing plan is ruled out first because the tests below dereference it.
    if (!plan || listingLoading) return true;
    if (plan->steps == 0 && !sendsScreenshots) return true;
    if (plan->blockers > 0 || busy) return true;
    return shotPlanBlocked;
}

// Names only what will be sent: changes when the plan has steps, screenshots when they are being
// sent and their number is known, joined by "and" when both apply.
std::string FooterText::uploadQuestion() const {
    std::vector<std::string> parts;
    if (plan && plan->steps > 0) parts.push_back(ValueTexts::counted(plan->steps, "change"));
    if (sendsScreenshots && screenshotImages)
        parts.push_back(ValueTexts::counted(*screenshotImages, "screenshot"));
    return "Send " + Text::joined(parts, " and ") + " to App Store Connect?";
}

std::string FooterText::uploadMessage() const {
    const bool hasPrices = plan && plan->hasPrices;
    // The short text holds only if prices are all that goes up. Once listing changes or
    // screenshots go along, the version text is used and the price warning is added to it.
    if (hasPrices && plan->onlyPrices && !sendsScreenshots)
        return "New prices take effect on the App Store right away. Nothing is submitted for review.";
    std::string message = "This changes the listing for version " + versionString +
                          " in App Store Connect. It doesn't submit anything for review.";
    if (hasPrices) message += " New prices take effect right away, not with the version.";
    return message;
}

} // namespace lumo
