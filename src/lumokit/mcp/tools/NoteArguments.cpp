/*
 * Turns two list arguments of a tool call into typed records, reading each item's members through
 * the args readers and leaving the parsing of exceptions to LocalWords.
 */
#include "mcp/tools/NoteArguments.h"

#include "mcp/ToolArguments.h"

#include <nlohmann/json.hpp>

namespace lumo {

std::vector<Proposal::ProposedKeyword> keywordNotesArgument(std::string_view key,
                                                            const nlohmann::json& arguments) {
    std::vector<Proposal::ProposedKeyword> notes;
    constexpr auto kept = args::EmptyText::kept;
    for (const auto& item : args::objectArrayArgument(key, arguments)) {
        auto term = args::optionalString("term", item, args::termLength, kept);
        auto meaning = args::optionalString("meaning", item, args::noteLength, kept);
        auto sounds = args::optionalString("sounds", item, args::noteLength, kept);
        auto idea = args::optionalString("idea", item, args::noteLength, kept);
        // Tested only after all four members are read, so an item without a term still has its
        // other members checked. An empty term counts as present, because the readers keep empty
        // texts.
        if (term) notes.push_back({std::move(*term), std::move(meaning), std::move(sounds), std::move(idea)});
    }
    return notes;
}

std::vector<LocalWords::Exception> englishOKArgument(const nlohmann::json& arguments) {
    std::vector<nlohmann::json> items;
    for (const auto& item : args::objectArrayArgument("english_ok", arguments)) {
        // These three results are dropped: the calls serve only to check the members, and the
        // whole item goes on to parseExceptions.
        args::optionalString("term", item, args::termLength);
        args::optionalString("reason", item, args::termLength);
        args::optionalString("why", item, args::noteLength);
        items.push_back(item.value());
    }
    return LocalWords::parseExceptions(items);
}

} // namespace lumo
