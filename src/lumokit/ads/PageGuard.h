#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lumo {

// Ends paging that would never end: a service that ignores the offset and sends the same full page
// again, or more pages than any real answer has.
class PageGuard {
public:
    explicit PageGuard(std::size_t maxPages) : maxPages_(maxPages) {}

    // Called with each page's body before its rows are used; false when it repeats the page just
    // before it, which then adds nothing and ends the paging.
    bool admits(std::string_view body);
    // Whether the pages admitted so far leave room to ask for another.
    bool allowsAnother() const { return pages_ < maxPages_; }

private:
    std::size_t maxPages_;
    std::size_t pages_ = 0;
    std::optional<std::size_t> previousHash_;
};

} // namespace lumo
