#pragma once

#include "store/KeywordStatus.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumo {

// Who the competitors are, as the app's own keyword checks show them.
struct Competitors {
    Competitors() = delete;

    // The App Store ids that most often stand among the top three results of the latest checks of
    // active keywords, most frequent first, ties by the smaller id; at most `limit`. The own app
    // is left out when its id is given.
    static std::vector<int64_t> frequent(const std::vector<KeywordStatus>& statuses,
                                         std::optional<int64_t> ownID, std::size_t limit);
};

} // namespace lumo
