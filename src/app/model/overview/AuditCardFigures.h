#pragma once

#include "app/model/Tone.h"
#include "research/AuditSummary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Everything the country audit card shows, worked out from the audit and the audit with pending
// drafts applied, weakest country first. It is made on the worker pool with the other derived
// values; the card only picks which tiles and which country's detail to show.
struct AuditCardFigures {
    struct SubScore {
        std::string label;
        int64_t value = 0;

        bool operator==(const SubScore&) const = default;
    };
    struct FixLine {
        std::string number; // "1" to "5"
        std::string text;
        std::optional<std::string> gain; // "+4"; none for no gain

        bool operator==(const FixLine&) const = default;
    };
    struct AheadLine {
        std::string term;
        std::string rank; // "you're #12", "you're not in the results"
        ColorToken rankColor = ColorToken::badText;
        std::string leaders;

        bool operator==(const AheadLine&) const = default;
    };
    // A change a draft would make to a score: "→ 57" in its colour.
    struct Change {
        std::string text;
        ColorToken color = ColorToken::secondaryText;

        bool operator==(const Change&) const = default;
    };
    struct Country {
        std::string code; // lower case, as audited
        std::string tag;  // upper case
        std::string name;
        bool usesFallback = false;
        int64_t score = 0;
        Tone tone = Tone::none;
        std::optional<Change> withDrafts;
        std::array<SubScore, 3> subScores;
        std::string tooltip; // the first fix, or that there is nothing to fix
        // The detail under the tiles.
        std::string figures; // "rank 40 · covered 55 · beatable 60 · 12 keyword characters free"
        std::optional<std::string> fallback;
        std::vector<FixLine> fixes;
        std::vector<FixLine> draftFixes; // empty unless the drafts change the fixes
        std::vector<std::string> gaps;
        std::vector<AheadLine> ahead;

        bool operator==(const Country&) const = default;
    };

    std::optional<int64_t> score;
    Tone scoreTone = Tone::none;
    std::optional<Change> withDrafts; // "→ 57 with your drafts"
    std::vector<Country> countries;   // weakest first

    bool operator==(const AuditCardFigures&) const = default;

    static constexpr std::size_t uncutLimit = 16;
    static constexpr std::size_t cutCount = 12;
    static constexpr std::size_t fixLimit = 5;
    static constexpr std::size_t gapLimit = 8;
    static constexpr std::size_t aheadLimit = 4;

    static AuditCardFigures of(const AuditSummary& audit, const std::optional<AuditSummary>& drafts);

    // The colour of a score's change from `now` to `withDrafts`: a point either way is no verdict.
    static ColorToken changeColor(int64_t now, int64_t withDrafts);
    // "you're #7" and its colour by rank band; not being in the results is the worst band.
    static std::string rankText(std::optional<int64_t> rank);
    static ColorToken rankColor(std::optional<int64_t> rank);
    // The catalog's country name, else the code in upper case.
    static std::string countryName(const std::string& code);
    // The catalog's language name, else the locale code itself.
    static std::string languageName(const std::string& locale);

    // How many tiles show: all of up to 16 countries, else 12 until all are asked for.
    static std::size_t visibleCount(std::size_t countries, bool showAll);
    // The link that cuts or uncuts the grid; none when the grid is never cut.
    static std::optional<std::string> showAllTitle(std::size_t countries, bool showAll);
    // The country whose detail shows: the one opened, else the weakest; none without countries.
    static const Country* shown(const std::vector<Country>& countries,
                                const std::optional<std::string>& open);
};

} // namespace lumo
