#pragma once

#include "app/model/Tone.h"
#include "asc/ASCContext.h"
#include "asc/ASCListing.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The in-app purchase part of the languages step: how many languages each purchase has texts in
// and what its drafts would change.
struct PurchaseTexts {
    PurchaseTexts() = delete;

    struct Marked {
        std::string text;
        Tone tone = Tone::none;
        bool operator==(const Marked&) const = default;
    };
    // One pill per purchase: its languages and how many of the app's languages it lacks.
    static std::vector<Marked> languagePills(const std::optional<ASCContext>& context,
                                             const std::optional<ASCListing>& listing,
                                             const std::vector<Proposal>& proposals);
    static bool shown(const std::optional<ASCContext>& context, const std::vector<PurchaseDraft>& drafts);
    // "Approved", else "Draft" over a current text, else "New language". With the purchases not read
    // (`hasCurrentText` none) no language is known to be new: "Draft".
    static Marked statusPill(const PurchaseDraft& draft, std::optional<bool> hasCurrentText);
    static std::string agentTask(const std::string& appName);
};

} // namespace lumo
