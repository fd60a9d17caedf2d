// propose_purchase_text: an agent's name and description of one in-app purchase or subscription in
// one language, held to Apple's length rules and the typography checks before it is stored.
#include "asc/AppStoreConnect.h"
#include "base/CopyCheck.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/DraftTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "pricing/PurchaseRules.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

namespace lumo {

namespace {

using nlohmann::json;

// Both conditions are tested before the app id and the connection are dereferenced, and they share
// one refusal, as the agent can't see purchases in either case.
std::vector<ASCPurchase> appPurchases(MCPServer& server, const TrackedApp& app) {
    if (!app.ascID || server.asc() == nullptr)
        throw LumoError::notFound(
            "App Store Connect isn't connected for this app, so Lumo can't see its in-app purchases.");
    return server.asc()->context(*app.ascID, server.stopToken()).purchases;
}

// Found by its App Store Connect id or its product id.
ASCPurchase namedPurchase(const std::vector<ASCPurchase>& purchases, const std::string& wanted) {
    // The first match in App Store Connect's order wins, whichever of the two ids it matched on.
    for (const auto& purchase : purchases)
        if (purchase.id == wanted || purchase.productID == wanted) return purchase;
    // The refusal lists each purchase with both ids, so the agent can correct the call from the
    // message alone.
    std::vector<std::string> known;
    for (const auto& purchase : purchases)
        known.push_back(purchase.id + " (" + purchase.productID + ")");
    throw LumoError::notFound("No in-app purchase or subscription " + args::shownInput(wanted) +
                              ". Known: " + Text::joined(known, ", "));
}

// Returns the code exactly as it was sent; the catalog lookup only decides whether it is accepted.
std::string purchaseLocale(const json& arguments) {
    auto locale = args::requiredString("locale", arguments);
    if (!Catalog::locale(locale))
        throw LumoError::notFound(args::shownInput(locale) + " isn't an App Store language code.");
    return locale;
}

// The text the draft translates: the main language's, else the first App Store Connect has.
std::optional<ASCPurchase::Text> sourceText(const ASCPurchase& purchase, const std::string& mainLocale) {
    // With main locale "en-US" and texts in de-DE and fr-FR, the loop finds nothing and the de-DE
    // text is returned. A purchase without texts gives no source.
    for (const auto& text : purchase.texts)
        if (text.locale == mainLocale) return text;
    if (purchase.texts.empty()) return std::nullopt;
    return purchase.texts.front();
}

// Problems of the name and the description are gathered before refusing, so one refusal names them
// all, each prefixed with its field.
void refuseTypography(MCPServer& server, const TrackedApp& app, const PurchaseDraft& draft,
                      const std::optional<ASCPurchase::Text>& source) {
    const auto names = drafts::namesToKeep(server, app);
    std::vector<std::string> problems;
    // The parameter `english` receives the source wording, which is in whatever language
    // sourceText picked, or nothing when there is no source.
    const auto check = [&](const char* field, const std::string& text,
                           const std::optional<std::string>& english) {
        for (const auto& problem : CopyCheck::check(text, draft.locale, english, names))
            problems.push_back(std::string(field) + ": " + problem);
    };
    check("name", draft.name, source ? source->name : std::nullopt);
    if (draft.description)
        check("description", *draft.description, source ? source->description : std::nullopt);
    if (!problems.empty()) drafts::refuseCopyProblems(problems);
}

} // namespace

std::string proposePurchaseTextTool(MCPServer& server, const json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    // Every argument is read and checked before App Store Connect is asked, so a malformed call
    // learns what to fix, not that a connection is missing.
    const auto wanted = args::requiredString("purchase_id", arguments);
    // The draft is filled in two steps: texts and locale from the arguments, then the purchase's
    // identity, author and time once the purchase is found.
    PurchaseDraft draft;
    draft.appID = app.id;
    draft.locale = purchaseLocale(arguments);
    draft.name = args::requiredString("name", arguments);
    draft.description = args::optionalString("description", arguments);
    draft.backTranslation = args::optionalString("back_translation", arguments);
    // Only the presence of keep_as_is matters here; its wording isn't used or stored.
    const bool keepAsIs = args::optionalString("keep_as_is", arguments).has_value();

    // The agent may have sent a product id, so the draft takes both ids from the purchase found,
    // not from the argument.
    const auto purchase = namedPurchase(appPurchases(server, app), wanted);
    draft.purchaseID = purchase.id;
    draft.productID = purchase.productID;
    draft.kind = purchase.kind;
    draft.createdBy = server.clientName();
    draft.createdAt = server.clock().now();

    // Checked whether or not keep_as_is was sent: that argument skips only the typography check on
    // the next statement, never these rules.
    if (const auto problems = PurchaseRules::problems(draft); !problems.empty())
        throw LumoError::notFound(Text::joined(problems, " "));
    if (!keepAsIs) refuseTypography(server, app, draft, sourceText(purchase, app.primaryLocale));

    // The reply is built from the returned draft, which carries the number the agent needs.
    const auto saved = server.store().savePurchaseDraft(draft);
    std::string reply = "Draft #" + std::to_string(saved.id) + " saved for " + saved.productID + " in " +
                        saved.locale + ". " + drafts::reviewerSentence(saved.locale, app.primaryLocale);
    // Warnings don't hold the draft back; it is already stored when they are added to the reply.
    if (const auto warnings = PurchaseRules::warnings(saved); !warnings.empty())
        reply += "\nNote: " + Text::joined(warnings, " ");
    return reply;
}

} // namespace lumo
