#pragma once

#include "app/model/Step.h"
#include "store/Cycle.h"
#include "store/Proposal.h"
#include "store/StringDraft.h"
#include "store/StringReviewState.h"
#include "store/TrackedApp.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the workspace footer says and offers for the selected step, from the model's values.
struct FooterText {
    // The facts of an upload plan the footer reads.
    struct PlanFacts {
        int steps = 0;
        int blockers = 0;
        bool hasPrices = false;
        bool onlyPrices = false;
    };

    TrackedApp app;
    Step step = Step::overview;
    std::vector<Proposal> proposals;
    std::vector<StringReviewState> stringStates; // one per string draft
    int passedStrings = 0;
    bool catalogReady = false;
    bool hasCatalog = false;
    bool pricesPlanned = false; // an in-app purchase has chosen prices
    bool listingLoading = false;
    std::optional<Cycle> cycle;
    std::optional<PlanFacts> plan;
    bool sendsScreenshots = false;
    std::optional<int> screenshotImages; // of the effective screenshot plan
    std::string versionString;           // of the loaded listing's version

    std::vector<Proposal> draftProposals() const;
    std::optional<Proposal> mainDraft() const;
    bool approvedMainText() const;
    std::vector<Proposal> languageDrafts() const;
    std::string guide() const;
    std::string translationCounts() const;
    std::string shipSummary() const;

    enum class Action { goToStep, approve, writeTranslations, upload };
    struct NextAction {
        std::string label;
        Action action = Action::goToStep;
        std::optional<Step> target; // for goToStep, and the step after an approval
    };
    NextAction nextAction() const;
    // Why the upload button is off, tested in order; none when it is on.
    bool uploadDisabled(bool busy, bool shotPlanBlocked) const;
    std::string uploadQuestion() const;
    std::string uploadMessage() const;
};

} // namespace lumo
