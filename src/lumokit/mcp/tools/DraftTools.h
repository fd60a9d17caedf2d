#pragma once

#include "mcp/MCPServer.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo {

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

} // namespace drafts

} // namespace lumo
