#pragma once

#include "apptext/OrderedJSON.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumo {

// Where in a list of members the first member of each key stands, found without a scan. Keys are
// matched as OrderedJSON matches them (canonical equivalence). Positions stay right while members
// are changed in place, not when members are added or removed.
class MemberIndex {
public:
    MemberIndex() = default;
    // The members of any value: anything but an object has none.
    explicit MemberIndex(const OrderedJSON& object);

    // Adds the key of the next member; true when it is the first of its key.
    bool add(std::string_view key);
    std::optional<std::size_t> find(std::string_view key) const;
    // Whether the member at the position is the first of its key (a later one of the same key is
    // hidden by it).
    bool isFirst(std::size_t position) const;
    std::size_t size() const noexcept { return isFirst_.size(); }

private:
    std::unordered_map<std::string, uint32_t> first_;
    std::vector<bool> isFirst_;
};

} // namespace lumo
