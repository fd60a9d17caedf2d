/*
 * Works out the texts, colours and sort values of the table comparing the app's ranks with those
 * of watched rivals. A rival's column is known by a string key built from its id, which sortValue
 * parses back to find that rival's rank in the row. A rival's rank has three states that the cells
 * keep apart: no entry for the rival, an entry without a rank, and a rank. Sorting treats the
 * first two alike, as having no value.
 */
#include "app/model/overview/RivalsTable.h"

#include "app/model/RankText.h"
#include "app/model/RankTone.h"

#include <algorithm>
#include <charconv>

namespace lumo {

namespace {

constexpr size_t rivalsTableShownSuggestions = 5;

std::optional<int64_t> rivalsTableKeyID(const std::string& key) {
    constexpr std::string_view prefix = "rival-";
    // A key that is only the prefix carries no id and is refused like any foreign key.
    if (!key.starts_with(prefix) || key.size() == prefix.size()) return std::nullopt;
    int64_t id = 0;
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    const auto [end, error] = std::from_chars(first, last, id);
    // The number must fill the rest of the key: "rival-12x" stops early and gives none, as does an
    // id too large for 64 bits.
    if (error != std::errc() || end != last) return std::nullopt;
    return id;
}

} // namespace

std::string RivalsTable::subtitle(const std::vector<Rivals::Row>& rows, size_t watched) {
    if (watched == 0)
        return "Watch up to " + std::to_string(Rivals::limit) +
               " competitors: every keyword check then records their rank next to yours.";
    // Counts keywords, not rivals: a row with three rivals ahead adds one.
    const auto ahead =
        std::ranges::count_if(rows, [](const Rivals::Row& row) { return row.rivalsAhead() > 0; });
    return std::to_string(ahead) + " of " + std::to_string(rows.size()) +
           " keywords have a watched rival above you.";
}

std::optional<SortValue> RivalsTable::sortValue(const Rivals::Row& row, const std::string& key) {
    if (key == "keyword") return SortValue::text(row.keyword.term + " " + row.keyword.country);
    if (key == "popularity") return SortValue::number(static_cast<double>(row.popularity));
    if (key == "you") {
        if (!row.mine) return std::nullopt;
        return SortValue::number(-static_cast<double>(*row.mine));
    }
    const auto id = rivalsTableKeyID(key);
    if (!id) return std::nullopt;
    const auto found = row.theirs.find(*id);
    // The lookup is tested before the rank inside it, as the map holds optionals and either level
    // can be missing.
    if (found == row.theirs.end() || !found->second) return std::nullopt;
    return SortValue::number(-static_cast<double>(*found->second));
}

RivalsTable::RankCell RivalsTable::ownCell(std::optional<int64_t> rank) {
    RankCell cell;
    cell.strong = true;
    const auto plausible = RankText::plausible(rank);
    cell.text = RankText::of(rank);
    // The tone is asked for only with a plausible rank; otherwise the cell is greyed and gets a
    // tooltip.
    cell.color =
        plausible ? toneTextColor(toneOfRank(plausible), ColorToken::badText) : ColorToken::secondaryText;
    if (!plausible) cell.toolTip = "Checked, not in the results";
    return cell;
}

RivalsTable::RankCell RivalsTable::rivalCell(const Rivals::Row& row, int64_t rivalID) {
    RankCell cell;
    const auto found = row.theirs.find(rivalID);
    // No entry means the rival was not measured for this keyword, which must not read as "not in
    // the results"; that is the next case.
    if (found == row.theirs.end()) {
        cell.text = "?";
        cell.toolTip = "Not measured yet: checks from before watching only know the top 10";
        return cell;
    }
    if (!found->second) {
        cell.text = "—";
        cell.toolTip = "Checked, not in the results";
        return cell;
    }
    const int64_t rank = *found->second;
    cell.text = RankText::of(rank);
    // Without an own rank, a ranked rival counts as above. Equal ranks do not: rival 8 against own
    // 8 stays plain, rival 7 is marked.
    if (!row.mine || rank < *row.mine) {
        cell.strong = true;
        cell.color = ColorToken::bad;
        cell.toolTip = "Ranks above you";
    }
    return cell;
}

std::vector<StoreApp> RivalsTable::suggestions(const std::vector<StoreApp>& shots,
                                               std::optional<int64_t> ownID,
                                               const std::vector<Rival>& watched) {
    std::vector<StoreApp> out;
    for (const StoreApp& app : shots) {
        // The limit is on accepted apps, not on those looked at, so skipped apps leave room for
        // later ones. The order of the shots is kept.
        if (out.size() == rivalsTableShownSuggestions) break;
        if (ownID && app.id == *ownID) continue;
        if (std::ranges::any_of(watched, [&app](const Rival& rival) { return rival.id == app.id; })) continue;
        out.push_back(app);
    }
    return out;
}

std::optional<std::string> RivalsTable::showAllLabel(size_t rows, bool showAll) {
    // The threshold applies in both states, so "Show fewer" also disappears once the rows drop to
    // 12.
    if (rows <= static_cast<size_t>(collapsedRows)) return std::nullopt;
    return showAll ? std::string("Show fewer") : "Show all " + std::to_string(rows);
}

} // namespace lumo
