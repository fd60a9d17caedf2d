// get_proposals: an app's listing drafts with the reviewers' verdicts on each, so an agent can
// revise what was flagged.
#include "base/LumoError.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/DraftTools.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <map>

namespace lumo {

namespace {

// Lists are shortened so many drafts fit in one answer; a filtered read gives the whole text.
constexpr std::size_t listedTextLength = 280;

std::vector<Proposal> matchingProposals(std::vector<Proposal> proposals, std::optional<int64_t> id,
                                        const std::optional<std::string>& locale) {
    std::erase_if(proposals, [&](const Proposal& proposal) {
        return (id && proposal.id != *id) || (locale && proposal.locale != *locale);
    });
    return proposals;
}

std::map<std::string, std::vector<Review>> reviewsBySubject(std::vector<Review> reviews) {
    std::map<std::string, std::vector<Review>> groups;
    for (auto& review : reviews) {
        auto subject = review.subject;
        groups[std::move(subject)].push_back(std::move(review));
    }
    return groups;
}

// What an empty list means; a locale no listing can have is refused, as it can never match.
std::string noDraftsText(std::optional<int64_t> id, const std::optional<std::string>& locale) {
    if (locale && !Catalog::locale(*locale))
        throw LumoError::badData(args::shownInput(*locale) +
                                 " isn't an App Store Connect listing locale. See storefronts.");
    if (id) return "Draft #" + std::to_string(*id) + " isn't for " + *locale + ".";
    return locale ? "No open drafts for " + *locale + "." : "No drafts.";
}

} // namespace

std::string getProposalsTool(MCPServer& server, const nlohmann::json& arguments) {
    auto& store = server.store();
    const auto appID = args::requiredString("app_id", arguments);
    const auto id = args::optionalInteger("proposal_id", arguments);
    const auto locale = args::optionalString("locale", arguments);
    if (!store.app(appID)) args::refuseUnknownApp(appID);
    if (id) drafts::requireListingDraft(store, appID, *id);
    // A draft asked for by id is shown whatever became of it.
    const std::vector<std::string> statuses =
        id ? std::vector<std::string>{"draft", "approved", "replaced", "rejected", "uploaded"}
           : std::vector<std::string>{"draft", "approved"};

    const auto proposals = matchingProposals(store.proposals(appID, statuses), id, locale);
    auto reviews = reviewsBySubject(store.reviews(appID));
    if (proposals.empty()) return noDraftsText(id, locale);

    const bool whole = id || locale;
    auto items = nlohmann::json::array();
    std::string leftOut;
    for (const auto& proposal : proposals) {
        ProposalItem item{proposal, {}};
        if (!whole) item.proposal.listing = proposal.listing.clipped(listedTextLength);
        if (const auto group = reviews.find(Review::proposalSubject(proposal.id)); group != reviews.end())
            item.reviews = group->second;
        // One damaged row must not hide every other draft.
        try {
            std::string reviewsLeftOut;
            items.push_back(item.toJSON(reviewsLeftOut));
            leftOut += reviewsLeftOut;
        } catch (const std::exception& error) {
            leftOut += "Left out draft " + std::to_string(proposal.id) + " (" + proposal.locale +
                       "), which can't be read: " + error.what() + "\n";
        }
    }
    return leftOut + jsonText(items);
}

} // namespace lumo
