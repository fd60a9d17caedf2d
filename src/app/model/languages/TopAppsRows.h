#pragma once

#include "app/model/TableSort.h"
#include "store/KeywordCheck.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// One app of a search's saved top results, with its App Store position.
struct TopAppsRow {
    int64_t rank = 0;
    KeywordCheck::TopApp app;

    bool operator==(const TopAppsRow&) const = default;

    static constexpr const char* tableID = "top-apps";
    static TableSort defaultSort() { return {"rank", true}; }

    // Numbered from 1 in App Store order; none without a check.
    static std::vector<TopAppsRow> rows(const KeywordCheck* latest);
    static std::optional<SortValue> sortValue(const TopAppsRow& row, const std::string& key);
    // "★ 4.6", or "—" for a check that did not save ratings.
    static std::string ratingText(const std::optional<double>& rating);
    // The note on checks that kept fewer than ten apps; empty from ten.
    static std::string shortListNote(std::size_t count);
    static constexpr const char* unsavedTooltip = "Not saved by checks before 8 Nov 2026";
};

} // namespace lumo
