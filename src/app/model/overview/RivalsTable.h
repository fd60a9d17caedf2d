#pragma once

#include "app/model/TableSort.h"
#include "app/model/Tone.h"
#include "research/Rival.h"
#include "research/Rivals.h"
#include "research/StoreApp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the rivals card shows of the latest check: the subtitle, each row's sort values and rank
// cells, the suggested apps to watch and the footer's show-all label.
struct RivalsTable {
    RivalsTable() = delete;

    static TableSort defaultSort() { return {"popularity", false}; }
    static constexpr int collapsedRows = 12;

    static std::string subtitle(const std::vector<Rivals::Row>& rows, size_t watched);
    // "keyword", "popularity", "you" or "rival-<App Store id>"; ranks sort as negatives so
    // descending lists rank 1 first.
    static std::optional<SortValue> sortValue(const Rivals::Row& row, const std::string& key);
    static std::string rivalKey(int64_t id) { return "rival-" + std::to_string(id); }

    struct RankCell {
        std::string text;
        ColorToken color = ColorToken::text;
        bool strong = false;
        std::string toolTip;
    };
    static RankCell ownCell(std::optional<int64_t> rank);
    static RankCell rivalCell(const Rivals::Row& row, int64_t rivalID);

    // The shots without the app itself and the watched ones, at most five.
    static std::vector<StoreApp> suggestions(const std::vector<StoreApp>& shots, std::optional<int64_t> ownID,
                                             const std::vector<Rival>& watched);
    // "Show all 13" or "Show fewer"; none with 12 rows or fewer.
    static std::optional<std::string> showAllLabel(size_t rows, bool showAll);
};

} // namespace lumo
