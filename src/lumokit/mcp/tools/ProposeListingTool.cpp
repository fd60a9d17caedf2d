// propose_listing: an agent's listing texts for one locale, held to the listing rules in a fixed
// order before the draft is stored. The first refusal ends the call. Every argument is read first,
// so a malformed call stores nothing; the english_ok exceptions of a well-formed call are saved on
// their own before the local-word rule, so they stay even when the draft is refused.
#include "asc/ListingRules.h"
#include "base/CopyCheck.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/DraftTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/NoteArguments.h"
#include "mcp/tools/TemplateLabel.h"
#include "research/KeywordField.h"
#include "research/LocalWords.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <algorithm>
#include <array>

namespace lumo {

namespace {

using nlohmann::json;

// One listing text: its argument, its field, how the reply names it, whether typography is checked.
struct ListingField {
    const char* argument;
    std::optional<std::string> ListingText::*member;
    const char* label;
    bool copyChecked;
};

const std::array<ListingField, 6> listingFields = {{
    {"name", &ListingText::name, "name", true},
    {"subtitle", &ListingText::subtitle, "subtitle", true},
    {"keywords", &ListingText::keywords, "keywords", false},
    {"promotional_text", &ListingText::promotionalText, "promotional text", true},
    {"description", &ListingText::description, "description", true},
    {"whats_new", &ListingText::whatsNew, "What's New", true},
}};

std::string listingLocale(const json& arguments) {
    auto locale = args::requiredString("locale", arguments);
    if (!Catalog::locale(locale))
        throw LumoError::badData(args::shownInput(locale) +
                                 " isn't an App Store Connect listing locale. See storefronts.");
    return locale;
}

// The texts as sent; the keyword field without spaces around its terms or empty terms.
ListingText submittedListing(const json& arguments, const std::string& locale) {
    ListingText listing;
    listing.locale = locale;
    for (const auto& field : listingFields)
        listing.*field.member = args::optionalString(field.argument, arguments);
    if (listing.keywords) listing.keywords = normalizedKeywordField(*listing.keywords);
    return listing;
}

void refuseTemplateLabels(const ListingText& listing, const std::vector<Proposal::ProposedKeyword>& notes) {
    auto terms = Text::split(listing.keywords.value_or(""), ',');
    for (const auto& note : notes)
        terms.push_back(note.term);
    for (const auto& term : terms)
        if (templateLabelCheck(term))
            throw LumoError::badData("Replace the listing field label with an actual search term.");
}

// A call without any of the six texts would save a draft that changes nothing, yet replace the
// agent's open draft of the locale.
void refuseEmptyDraft(const ListingText& listing) {
    for (const auto& field : listingFields)
        if (listing.*field.member) return;
    throw LumoError::badData(
        "Nothing to save for " + listing.locale +
        ": send at least one of name, subtitle, keywords, promotional_text, description or whats_new.");
}

void refuseBrokenLimits(const ListingText& listing) {
    const auto problems = ListingRules::problems(listing);
    if (!problems.empty()) throw LumoError::badData(Text::joined(problems, " "));
}

// The subtitle as one entry, then each keyword term.
std::vector<std::string> localWordCandidates(const ListingText& listing) {
    std::vector<std::string> words;
    if (listing.subtitle) {
        auto subtitle = *listing.subtitle;
        std::replace(subtitle.begin(), subtitle.end(), ',', ' ');
        words.push_back(std::move(subtitle));
    }
    if (listing.keywords)
        for (auto& term : Text::listItems(*listing.keywords))
            words.push_back(std::move(term));
    return words;
}

// The exceptions this call saved are among the stored ones.
void refuseEnglishWords(LumoStore& store, const TrackedApp& app, const ListingText& listing,
                        const std::string& language) {
    const auto english = LocalWords::englishTerms(store, app.id);
    const auto names = LocalWords::names(store, app.id);
    const auto exceptions = LocalWords::exceptions(store, app.id, language);
    const auto flags = LocalWords::flags(localWordCandidates(listing), language, english, names, exceptions);
    if (!flags.empty())
        throw LumoError::badData(
            "Not saved. " + LocalWords::ruleText(flags, listing.locale, "The subtitle and keyword field"));
}

void refuseTypography(MCPServer& server, const TrackedApp& app, const ListingText& listing) {
    const auto names = drafts::namesToKeep(server, app);
    std::vector<std::string> problems;
    for (const auto& field : listingFields) {
        const auto& text = listing.*field.member;
        if (!field.copyChecked || !text) continue;
        for (const auto& problem : CopyCheck::check(*text, listing.locale, std::nullopt, names))
            problems.push_back(std::string(field.argument) + ": " + problem);
    }
    if (!problems.empty()) drafts::refuseCopyProblems(problems);
}

std::vector<std::string> labels(const std::vector<const ListingField*>& fields) {
    std::vector<std::string> result;
    for (const auto* field : fields)
        result.emplace_back(field->label);
    return result;
}

// The draft to store, and the line that tells the agent what its partial draft leaves as it is.
struct CompletedListing {
    ListingText listing;
    std::string note;
};

// Names the fields left out; empty when all six were sent.
std::string unsentNote(const std::vector<const ListingField*>& unsent) {
    if (unsent.empty()) return {};
    return "\nIt changes only what you sent; the " + Text::joined(labels(unsent), ", ") +
           " stay as App Store Connect has them now.";
}

// A partial draft takes what it leaves out from the locale's approved draft that is not uploaded yet,
// so approving it later drops nothing.
CompletedListing completed(LumoStore& store, const std::string& appID, const ListingText& submitted) {
    std::optional<Proposal> approved;
    for (auto& proposal : store.proposals(appID, {"approved"}))
        if (proposal.locale == submitted.locale) {
            approved = std::move(proposal);
            break;
        }
    std::vector<const ListingField*> carried, unsent;
    for (const auto& field : listingFields) {
        if (submitted.*field.member) continue;
        unsent.push_back(&field);
        if (approved && approved->listing.*field.member) carried.push_back(&field);
    }
    if (!approved) return {submitted, unsentNote(unsent)};
    CompletedListing result{submitted.overlaid(approved->listing), {}};
    result.note = carried.empty() ? unsentNote(unsent)
                                  : "\nIt keeps the " + Text::joined(labels(carried), ", ") +
                                        " from approved draft #" + std::to_string(approved->id) +
                                        ", which isn't uploaded yet, so approving it drops nothing.";
    return result;
}

// Outside the main locale a draft records the main listing it was written from. A partial draft
// that carries fields measured against an older main listing is refused: those fields may no
// longer match it.
void recordMainSource(MCPServer& server, const TrackedApp& app, CompletedListing& draft) {
    if (draft.listing.locale == app.primaryLocale) return;
    const auto main = server.mainListing(app, server.currentListing(app));
    if (!main) {
        draft.listing.sourceASO =
            ListingText::ASOSource{app.primaryLocale, app.name, std::nullopt, std::nullopt};
        return;
    }
    const auto source = main->asoFields();
    if (draft.listing.sourceASO && *draft.listing.sourceASO != source && !draft.note.empty())
        throw LumoError::badData(
            "The main listing changed. "
            "Read get_app_context and resubmit the complete localized draft after checking the carried fields.");
    draft.listing.sourceASO = source;
}

// Saving replaces the agent's own open draft of the locale, so a draft holding fewer texts than that
// one would silently drop the texts it leaves out.
void refuseShrinkingReplacement(LumoStore& store, const std::string& appID, const std::string& author,
                                const ListingText& listing) {
    for (const auto& open : store.proposals(appID, {"draft"})) {
        if (open.locale != listing.locale || open.createdBy != author) continue;
        std::vector<const ListingField*> dropped;
        for (const auto& field : listingFields)
            if (open.listing.*field.member && !(listing.*field.member)) dropped.push_back(&field);
        if (dropped.empty()) continue;
        throw LumoError::badData("Not saved: it would replace your draft #" + std::to_string(open.id) + " for " +
                                 listing.locale + ", which also has the " + Text::joined(labels(dropped), ", ") +
                                 ". Send those again with your change, so nothing of that draft is lost.");
    }
}

bool sameTexts(const ListingText& held, const ListingText& sent) {
    return std::all_of(listingFields.begin(), listingFields.end(),
                       [&](const ListingField& field) { return held.*field.member == sent.*field.member; });
}

// Saving the author's open draft again would retire it, and with it the reviews it already has; the
// locale's approved draft again would only wait for review once more. The texts decide: the main
// listing a draft was measured against moves on without its texts changing.
std::optional<int64_t> identicalDraft(LumoStore& store, const std::string& appID, const std::string& author,
                                      const ListingText& listing,
                                      const std::vector<Proposal::ProposedKeyword>& notes) {
    for (const auto& held : store.proposals(appID, {"draft", "approved"})) {
        const bool comparable = held.status == "approved" || held.createdBy == author;
        if (comparable && held.locale == listing.locale && sameTexts(held.listing, listing) && held.keywords == notes)
            return held.id;
    }
    return std::nullopt;
}

// The exceptions that saving would add or change, so the answer can say what it kept.
std::vector<std::string> changedExceptionTerms(LumoStore& store, const std::string& appID, std::string_view language,
                                               const std::vector<LocalWords::Exception>& exceptions) {
    const auto saved = LocalWords::exceptions(store, appID, language);
    std::vector<std::string> terms;
    for (const auto& exception : exceptions) {
        const auto held = saved.find(TextMatch::fold(exception.term));
        if (held == saved.end() || held->second != exception) terms.push_back("\"" + exception.term + "\"");
    }
    return terms;
}

std::string exceptionsNote(const std::vector<std::string>& terms) {
    if (terms.empty()) return {};
    return " Saved english_ok for " + Text::joined(terms, ", ") + ".";
}

std::string reply(const Proposal& saved, const TrackedApp& app, const std::string& note,
                  const std::vector<std::string>& advice) {
    std::string text = "Draft #" + std::to_string(saved.id) + " saved for " + saved.locale + ". " +
                       drafts::reviewerSentence(saved.locale, app.primaryLocale) + note;
    if (!advice.empty())
        text += "\nWorth fixing (propose again for this locale): " + Text::joined(advice, " ");
    return text;
}

} // namespace

std::string proposeListingTool(MCPServer& server, const json& arguments) {
    auto& store = server.store();
    const TrackedApp app = requireKnownApp(server, arguments);
    const auto submitted = submittedListing(arguments, listingLocale(arguments));
    const auto notes = keywordNotesArgument("keyword_notes", arguments);
    const auto language = LocalWords::languageCode(submitted.locale);
    const bool english = language == "en";
    const auto exceptions = english ? std::vector<LocalWords::Exception>{} : englishOKArgument(arguments);
    const bool keepAsIs = args::optionalString("keep_as_is", arguments).has_value();
    const auto rationale = args::requiredString("rationale", arguments);

    refuseTemplateLabels(submitted, notes);
    refuseBrokenLimits(submitted);
    refuseEmptyDraft(submitted);
    std::vector<std::string> savedExceptions;
    if (!english) {
        savedExceptions = changedExceptionTerms(store, app.id, language, exceptions);
        store.transaction(
            [&] { LocalWords::saveExceptions(store, app.id, language, exceptions, server.clock().now()); });
        refuseEnglishWords(store, app, submitted, language);
    }
    if (!keepAsIs) refuseTypography(server, app, submitted);

    auto draft = completed(store, app.id, submitted);
    recordMainSource(server, app, draft);
    refuseShrinkingReplacement(store, app.id, server.clientName(), draft.listing);
    if (const auto same = identicalDraft(store, app.id, server.clientName(), draft.listing, notes))
        return (savedExceptions.empty() ? "Nothing changed" : "The texts are unchanged") + std::string(": draft #") +
               std::to_string(*same) + " already holds these texts." + exceptionsNote(savedExceptions);
    const Proposal saved = store.addProposal(app.id, draft.listing, rationale, notes, server.clientName());
    return reply(saved, app, draft.note + exceptionsNote(savedExceptions), ListingRules::keywordAdvice(submitted));
}

} // namespace lumo
