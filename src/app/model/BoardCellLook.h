#pragma once

#include "app/model/Tone.h"
#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace lumo {

struct BoardRow;

// What one square of the keyword board shows for a keyword's status in a country (null when the
// row has no keyword there), decided without a display.
struct BoardCellLook {
    enum class Fill { clear, surface, tone };

    bool enabled = false;
    std::string rankText;
    Tone tone = Tone::none;
    Fill fill = Fill::clear;
    bool badEdge = false; // checked, and not among the results
    std::string badge;
    ColorToken badgeColor = ColorToken::secondaryText;
    std::string badgeTooltip;

    bool operator==(const BoardCellLook&) const = default;

    static BoardCellLook make(const KeywordStatus* status);
    // Good in the top 10, okay to 50, bad below or unranked; none before the first check.
    static Tone rankTone(const KeywordCheck* latest);
    static std::string tooltip(const KeywordStatus* status, const std::map<int64_t, KeywordAdvice>& advice);
    // What a screen reader says for a square: the row, the country, the rank and its movement.
    static std::string spokenName(const std::string& rowTitle, const std::string& countryName,
                                  const BoardCellLook& look);
    // "Keep", "Replace", "Try", "Watch".
    static std::string verdictWord(KeywordAdvice::Verdict verdict);
};

// The name of a board row: its English meaning over the idea when they differ.
struct BoardRowLabel {
    std::string title;
    std::string subtitle; // empty when the title is the idea
    std::string tooltip;

    bool operator==(const BoardRowLabel&) const = default;

    static BoardRowLabel make(const BoardRow& row);
};

} // namespace lumo
