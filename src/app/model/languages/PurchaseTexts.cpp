/*
 * Summarizes in-app purchase texts by comparing each purchase's locales with the app's own
 * languages, and words the pills and the agent's task around them. An App Store Connect context
 * that wasn't read is kept apart from one without purchases: it gives no pills, yet drafts alone
 * are enough to show the section.
 */
#include "app/model/languages/PurchaseTexts.h"

#include <set>

namespace lumo {

std::vector<PurchaseTexts::Marked> PurchaseTexts::languagePills(const std::optional<ASCContext>& context,
                                                                const std::optional<ASCListing>& listing,
                                                                const std::vector<Proposal>& proposals) {
    std::vector<Marked> pills;
    if (!context) return pills;
    // The app's languages are the live ones plus those of every proposal, whatever its status.
    // Being a set, a language both live and drafted counts once.
    std::set<std::string> appLanguages;
    if (listing)
        for (const ListingText& language : listing->languages)
            appLanguages.insert(language.locale);
    for (const Proposal& proposal : proposals)
        appLanguages.insert(proposal.locale);
    for (const ASCPurchase& purchase : context->purchases) {
        std::set<std::string> has;
        for (const ASCPurchase::Text& text : purchase.texts)
            has.insert(text.locale);
        std::size_t missing = 0;
        // Only the app's languages are checked. With en, de and fr in the app and en and ja on the
        // purchase, the pill reads "2 languages, 2 missing": ja adds to the first number but makes
        // up for nothing. If no app language is known, nothing is missing and the tone is good.
        for (const std::string& language : appLanguages)
            missing += has.count(language) ? 0 : 1;
        std::string text = purchase.referenceName + ": " + std::to_string(has.size()) +
                           (has.size() == 1 ? " language" : " languages");
        if (missing > 0) text += ", " + std::to_string(missing) + " missing";
        pills.push_back({std::move(text), missing > 0 ? Tone::okay : Tone::good});
    }
    return pills;
}

bool PurchaseTexts::shown(const std::optional<ASCContext>& context,
                          const std::vector<PurchaseDraft>& drafts) {
    return !drafts.empty() || (context && !context->purchases.empty());
}

PurchaseTexts::Marked PurchaseTexts::statusPill(const PurchaseDraft& draft,
                                                std::optional<bool> hasCurrentText) {
    if (draft.status == "approved") return {"Approved", Tone::good};
    return {hasCurrentText.value_or(true) ? "Draft" : "New language", Tone::none};
}

std::string PurchaseTexts::agentTask(const std::string& appName) {
    return "Use Vantor Lumo to localize " + appName +
           "'s in-app purchase names and descriptions. Read get_app_context, then propose_purchase_text for "
           "every "
           "listing language that's missing one, written natively with a back_translation.";
}

} // namespace lumo
