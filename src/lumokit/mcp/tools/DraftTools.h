#pragma once

#include "mcp/MCPServer.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;
struct Proposal;
struct TrackedApp;

// The bodies of the tools through which agents hand in listing and in-app purchase text drafts, and
// read the listing drafts back.
std::string proposeListingTool(MCPServer& server, const nlohmann::json& arguments);
std::string getProposalsTool(MCPServer& server, const nlohmann::json& arguments);
std::string proposePurchaseTextTool(MCPServer& server, const nlohmann::json& arguments);

// What the draft tools share.
namespace drafts {

// The names a text must keep exactly: the app's name, then its glossary terms.
std::vector<std::string> namesToKeep(MCPServer& server, const TrackedApp& app);
// The refusal of texts that fail the typography and name checks, one problem a line.
[[noreturn]] void refuseCopyProblems(const std::vector<std::string>& problems);
// Who approves a draft of the locale: the owner in the main language, other agents elsewhere.
std::string reviewerSentence(const std::string& locale, const std::string& mainLocale);
// The app's listing draft with the id, whatever became of it; LumoError::notFound naming the id and
// the tool that lists the app's drafts, for an unknown id and another app's alike.
Proposal requireListingDraft(LumoStore& store, const std::string& appID, int64_t id);

} // namespace drafts

} // namespace lumo
