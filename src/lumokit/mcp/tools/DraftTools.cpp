/*
 * Holds the wordings and lookups the draft tools have in common: the names a text must keep, the
 * refusal of faulty texts, the sentence on who approves, and the fetch of one draft checked
 * against its app.
 */
#include "mcp/tools/DraftTools.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/AppScope.h"
#include "store/LumoStore.h"
#include "store/Proposal.h"
#include "store/TrackedApp.h"

namespace lumo::drafts {

std::vector<std::string> namesToKeep(MCPServer& server, const TrackedApp& app) {
    std::vector<std::string> names{app.name};
    for (auto& glossaryTerm : server.glossaryTerms(app.id))
        names.push_back(std::move(glossaryTerm.term));
    return names;
}

void refuseCopyProblems(const std::vector<std::string>& problems) {
    throw LumoError::badData("Not saved. Fix and propose again (or add keep_as_is saying why):\n" +
                             Text::joined(problems, "\n"));
}

std::string reviewerSentence(const std::string& locale, const std::string& mainLocale) {
    // Whole codes are compared, so a draft in en-GB under a main locale of en-US already falls
    // under the agents' rule.
    if (locale == mainLocale) return "The owner will review it in Lumo.";
    return "You can't approve your own draft; another agent reviews it with submit_review. "
           "Outside the main language a draft is approved by an ok from an agent of a different AI company than the writer, or by two separate agents' oks.";
}

Proposal requireListingDraft(LumoStore& store, const std::string& appID, int64_t id) {
    auto found = store.proposal(id);
    // Must throw when found is empty, since the dereference below doesn't check again.
    AppScope::requireDraftOfApp("listing draft", id, found ? std::optional(found->appID) : std::nullopt, appID,
                                "get_proposals");
    return std::move(*found);
}

} // namespace lumo::drafts
