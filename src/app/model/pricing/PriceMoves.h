#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

struct PriceSuggestion;

// What a product's price suggestions would do, country by country: the counts per kind of move,
// the countries by buying power and the biggest moves.
struct PriceMoves {
    enum class Move { cheaper, dearer, keep, yours };
    static constexpr std::array<Move, 4> allMoves{Move::cheaper, Move::dearer, Move::keep, Move::yours};
    static std::string_view moveName(Move move);

    // Price level buckets, each holding the levels below its threshold.
    using Bucket = std::pair<std::string, double>;
    static const std::vector<Bucket>& buckets();
    // The first bucket whose threshold is above the level: a level on a threshold falls in the next.
    static std::string bucketLabel(double level, const std::vector<Bucket>& buckets);

    static constexpr size_t shownMoves = 12;

    // Prices set by hand stay the owner's; rows without a price keep theirs.
    static Move classify(const PriceSuggestion& row);

    struct Figures {
        std::array<int64_t, 4> counts{};           // by `allMoves`
        std::vector<const PriceSuggestion*> shown; // the biggest moves first
        double biggest = 0.01;
        // Moves past the shown ones exactly as large as the last shown one, with its sign.
        int64_t tied = 0;
        int64_t count(Move move) const { return counts[static_cast<size_t>(move)]; }
    };
    // The rows stay the caller's: `shown` points into them.
    static Figures figures(const std::vector<PriceSuggestion>& rows);
    // Per bucket, in bucket order, its countries by move (`allMoves` order); rows without a level
    // are left out.
    using MoveCounts = std::array<int64_t, 4>;
    static std::vector<MoveCounts> bucketCounts(const std::vector<PriceSuggestion>& rows,
                                                const std::vector<Bucket>& buckets);
    // "and 2 more countries at ▼ 20%"; empty without a tie.
    static std::string tieNote(const Figures& figures);
};

} // namespace lumo
