#pragma once

#include "store/Proposal.h"
#include "store/TrackedApp.h"

#include <string>
#include <vector>

namespace lumo {

// The languages step's own texts and lists, decided without a display.
struct LanguagesTexts {
    LanguagesTexts() = delete;

    static std::string subtitle(const std::string& mainLanguageName);
    // The ready-made request for an agent to localize the app's listing for its other countries.
    static std::string agentRequest(const TrackedApp& app, const std::string& homeCountry);
    // The drafts whose locale is not the app's main language, in the model's order.
    static std::vector<Proposal> languageDrafts(const std::vector<Proposal>& proposals,
                                                const TrackedApp& app);
    // The width of the column beside the board for the screen's width.
    static int sideColumnWidth(double screenWidth) { return screenWidth < 1000 ? 240 : 290; }
    // The model's own entry of the app, which follows the stored countries; the given one when the
    // model no longer lists it.
    static const TrackedApp& current(const std::vector<TrackedApp>& apps, const TrackedApp& app);
    // The paragraphs of the board legend's info tip.
    static std::string legendHelp();
};

} // namespace lumo
