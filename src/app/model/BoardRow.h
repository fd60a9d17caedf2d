#pragma once

#include "store/KeywordStatus.h"

#include <map>
#include <string>

namespace lumo {

// One row of the keyword-ideas board: an idea and its status in each country.
struct BoardRow {
    std::string idea; // also the row's identifier
    std::map<std::string, KeywordStatus> cells;

    bool operator==(const BoardRow&) const = default;
};

} // namespace lumo
