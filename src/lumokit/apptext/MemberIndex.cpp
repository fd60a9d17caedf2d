/*
 * Maps each key, in Unicode NFC form, to the position of the first member that has it, so keys
 * that differ only in composition count as one.
 */
#include "apptext/MemberIndex.h"

#include "base/Text.h"

namespace lumo {

MemberIndex::MemberIndex(const OrderedJSON& object) {
    const auto members = object.members();
    first_.reserve(members.size());
    isFirst_.reserve(members.size());
    for (const auto& member : members)
        add(member.key());
}

bool MemberIndex::add(std::string_view key) {
    // emplace leaves an existing entry alone: keys a, b, a give true, true, false, and find("a")
    // stays 0.
    const bool first = first_.emplace(Text::nfc(key), static_cast<uint32_t>(isFirst_.size())).second;
    isFirst_.push_back(first);
    return first;
}

std::optional<std::size_t> MemberIndex::find(std::string_view key) const {
    const auto found = first_.find(Text::nfc(key));
    if (found == first_.end()) return std::nullopt;
    return found->second;
}

bool MemberIndex::isFirst(std::size_t position) const {
    return position < isFirst_.size() && isFirst_[position];
}

} // namespace lumo
