#pragma once

#include <cstddef>
#include <string_view>

namespace lumo {

// libplist reads a binary property list by recursion, and reads an object again at every
// reference to it: a list nested thousands deep overflows the stack, and one whose objects refer to
// each other twice per level becomes exponentially large. Such a list is refused before libplist
// sees it.
struct BinaryListBounds {
    std::size_t maximumDepth = 64;
    std::size_t maximumNodes = 100'000; // values once every reference is read out

    // Whether the list's object table is well formed as far as nesting goes (references within the
    // table, no cycle) and stays within both bounds.
    bool admit(std::string_view bytes) const;
};

} // namespace lumo
