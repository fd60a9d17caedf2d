#pragma once

#include "research/LocalWords.h"
#include "store/Proposal.h"

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

namespace lumo {

// The list arguments with which agents annotate the terms they send. Every member of every item
// is read with the strict argument readers, so a malformed item refuses the call.

// Items {term, meaning, sounds, idea} in order, empty texts kept as sent; an item without a term
// gives no note.
std::vector<Proposal::ProposedKeyword> keywordNotesArgument(std::string_view key,
                                                            const nlohmann::json& arguments);

// The "english_ok" items {term, reason, why} as local-word exceptions, refused as
// LocalWords::parseExceptions refuses them.
std::vector<LocalWords::Exception> englishOKArgument(const nlohmann::json& arguments);

} // namespace lumo
