/*
 * Classifies price suggestions into four kinds of move and derives the totals, the ranked biggest
 * moves and the per-bucket tallies. `figures` and `bucketCounts` both rely on `classify` and use
 * its enum value as an array index, so the order of `Move` and the size of the count arrays must
 * stay in step. `tieNote` reads a `Figures` that `figures` filled, and its row pointers hold only
 * while the caller's vector is alive and unchanged.
 */
#include "app/model/pricing/PriceMoves.h"

#include "app/model/PlaceNames.h"
#include "app/model/pricing/PriceRows.h"
#include "pricing/PriceSuggestion.h"

#include <algorithm>
#include <cmath>

namespace lumo {

std::string_view PriceMoves::moveName(Move move) {
    switch (move) {
    case Move::cheaper:
        return "Cheaper";
    case Move::dearer:
        return "Dearer";
    case Move::keep:
        return "Keep";
    case Move::yours:
        return "Set by you";
    }
    return {};
}

const std::vector<PriceMoves::Bucket>& PriceMoves::buckets() {
    static const std::vector<Bucket> list{
        {"<25%", 0.25},   {"25–50%", 0.5},    {"50–75%", 0.75},
        {"75–100%", 1.0}, {"100–125%", 1.25}, {">125%", std::numeric_limits<double>::infinity()}};
    return list;
}

std::string PriceMoves::bucketLabel(double level, const std::vector<Bucket>& buckets) {
    // The first match wins, so the buckets must come in ascending order of threshold. With the
    // standard list 0.6 passes 0.25 and 0.5 and stops at 0.75, giving "50–75%".
    for (const auto& [label, threshold] : buckets)
        if (threshold > level) return label;
    return ">125%";
}

PriceMoves::Move PriceMoves::classify(const PriceSuggestion& row) {
    if (!row.current) return Move::keep;
    // Tested before the change, so a hand-set price counts as yours even when the suggestion is
    // lower or higher.
    if (row.current->manual) return Move::yours;
    const auto change = row.change();
    if (change && *change < 0) return Move::cheaper;
    if (change && *change > 0) return Move::dearer;
    return Move::keep;
}

PriceMoves::Figures PriceMoves::figures(const std::vector<PriceSuggestion>& rows) {
    Figures figures;
    struct Moving {
        double change;
        std::string name;
        const PriceSuggestion* row;
    };
    std::vector<Moving> moving;
    for (const auto& row : rows) {
        const Move move = classify(row);
        ++figures.counts[static_cast<size_t>(move)];
        // Dereferencing the change is sound because `classify` returns cheaper or dearer only when
        // it has a value.
        if (move == Move::cheaper || move == Move::dearer)
            moving.push_back({*row.change(), PlaceNames::countryName(row.territory), &row});
    }
    // Size decides, not direction: -0.4 comes before 0.3. Equal sizes go by country name.
    std::stable_sort(moving.begin(), moving.end(), [](const Moving& a, const Moving& b) {
        const double x = std::abs(a.change), y = std::abs(b.change);
        return x != y ? x > y : a.name < b.name;
    });
    const size_t shown = std::min(moving.size(), shownMoves);
    for (size_t i = 0; i < shown; ++i) {
        figures.shown.push_back(moving[i].row);
        figures.biggest = std::max(figures.biggest, std::abs(moving[i].change));
    }
    // The guard ensures that a twelfth move exists to compare with. The comparison keeps the sign:
    // if the twelfth is -0.2 and the rest are -0.2, 0.2 and -0.1, `tied` is 1.
    if (moving.size() > shownMoves) {
        const double last = moving[shownMoves - 1].change;
        figures.tied = std::count_if(moving.begin() + shownMoves, moving.end(),
                                     [last](const Moving& m) { return m.change == last; });
    }
    return figures;
}

std::vector<PriceMoves::MoveCounts> PriceMoves::bucketCounts(const std::vector<PriceSuggestion>& rows,
                                                             const std::vector<Bucket>& buckets) {
    std::vector<MoveCounts> counts(buckets.size(), MoveCounts{});
    for (const auto& row : rows) {
        if (!row.level) continue;
        const std::string label = bucketLabel(*row.level, buckets);
        const auto bucket = std::find_if(buckets.begin(), buckets.end(), [&label](const Bucket& candidate) {
            return candidate.first == label;
        });
        // `bucketLabel` falls back to ">125%", which a caller's own list may not contain; such a
        // row is left out instead of indexing past the end.
        if (bucket == buckets.end()) continue;
        ++counts[static_cast<size_t>(bucket - buckets.begin())][static_cast<size_t>(classify(row))];
    }
    return counts;
}

std::string PriceMoves::tieNote(const Figures& figures) {
    if (figures.tied < 1 || figures.shown.empty()) return {};
    return "and " + std::to_string(figures.tied) + " more countr" + (figures.tied == 1 ? "y" : "ies") +
           " at " + PriceRows::changeText(figures.shown.back()->change());
}

} // namespace lumo
