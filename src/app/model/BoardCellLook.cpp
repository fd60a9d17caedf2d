/*
 * Turns a keyword's status in one country into the texts, tones and badge of a board square, and a
 * board row into its labels, without drawing anything. BoardCellLook::make decides the look from
 * the latest check and the movement, and spokenName later reads that finished look to put it in
 * words. The tooltip is built separately, from the status and the advice found by keyword id.
 * Nothing is kept between calls, so each function works from its arguments alone.
 */
#include "app/model/BoardCellLook.h"

#include "app/model/BoardRow.h"
#include "app/model/KeywordBoard.h"
#include "app/model/RankText.h"
#include "app/model/RankTone.h"
#include "app/model/ValueTexts.h"

#include <cctype>
#include <unicode/unistr.h>

namespace lumo {

namespace {

using Kind = KeywordStatus::Movement::Kind;

ColorToken movementBadgeColor(const KeywordStatus::Movement& movement) {
    switch (movement.kind) {
    case Kind::entered:
        return ColorToken::good;
    case Kind::dropped:
        return ColorToken::bad;
    case Kind::moved:
        // A move of a single place stays neutral: 2 or more is good, -2 or less is bad, and 1, 0
        // or -1 get the secondary colour.
        return movement.places >= 2    ? ColorToken::good
               : movement.places <= -2 ? ColorToken::bad
                                       : ColorToken::secondaryText;
    default:
        return ColorToken::secondaryText;
    }
}

} // namespace

std::string BoardCellLook::verdictWord(KeywordAdvice::Verdict verdict) {
    switch (verdict) {
    case KeywordAdvice::Verdict::keep:
        return "Keep";
    case KeywordAdvice::Verdict::replace:
        return "Replace";
    case KeywordAdvice::Verdict::try_:
        return "Try";
    case KeywordAdvice::Verdict::watch:
        // Leaves the switch for the shared return below, so a value outside the listed verdicts
        // also reads "Watch".
        break;
    }
    return "Watch";
}

namespace {

// Full Unicode folding, for comparing only and not for display: "Straße" and "STRASSE" both become
// "strasse".
std::string caseFolded(const std::string& text) {
    std::string result;
    icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(result);
    return result;
}

} // namespace

Tone BoardCellLook::rankTone(const KeywordCheck* latest) {
    return latest ? toneOfRank(latest->rank) : Tone::none;
}

BoardCellLook BoardCellLook::make(const KeywordStatus* status) {
    BoardCellLook look;
    // The defaults are the look of a square without a keyword: disabled, clear and without text.
    if (status == nullptr) return look;
    look.enabled = true;
    const KeywordCheck* latest = status->latest();
    // True only when a check exists, so a keyword never checked keeps the clear fill and gets no
    // bad edge.
    const bool unranked = latest != nullptr && !RankText::plausible(latest->rank);
    if (latest != nullptr) {
        look.rankText = RankText::of(latest->rank);
        look.tone = rankTone(latest);
        look.fill = unranked ? Fill::surface : Fill::tone;
        look.badEdge = unranked;
    }
    const KeywordStatus::Movement movement = status->movement();
    // An unchanged movement would show "0", which reads as a held rank; a keyword still not ranked
    // has none to hold, so it gets no badge.
    const bool missedTwice = movement.kind == Kind::same && unranked;
    if (!missedTwice && !ValueTexts::badge(movement).empty()) {
        look.badge = movement.kind == Kind::same ? "0" : ValueTexts::badge(movement);
        look.badgeColor = movementBadgeColor(movement);
        look.badgeTooltip = ValueTexts::sentence(movement);
    }
    return look;
}

std::string BoardCellLook::tooltip(const KeywordStatus* status,
                                   const std::map<int64_t, KeywordAdvice>& advice) {
    if (status == nullptr) return "Not tracked in this country";
    std::string base = status->keyword.term;
    if (status->keyword.meaning && !status->keyword.meaning->empty())
        base += " — " + *status->keyword.meaning;
    // Comes before the advice lookup, so an unchecked keyword shows no trend or verdict even if
    // the map has an entry for it.
    if (status->latest() == nullptr)
        return base + ": not checked yet, it's checked with the next weekly check";
    auto found = advice.find(status->keyword.id);
    if (found == advice.end()) return base;
    const KeywordAdvice& a = found->second;
    return base + "\nTrend: " + a.trend.text() + "\n" + verdictWord(a.verdict) + ": " + a.reason;
}

std::string BoardCellLook::spokenName(const std::string& rowTitle, const std::string& countryName,
                                      const BoardCellLook& look) {
    // The rank's signs read badly aloud, so the square's states are said in words.
    std::string rank = look.rankText;
    // Tested before the empty text, because make sets rankText for an unranked check as well and
    // that sign would otherwise be read aloud.
    if (look.badEdge)
        rank = "not in the top 200";
    else if (rank.empty())
        rank = "not checked yet";
    std::string name = rowTitle + ", " + countryName + ": " + rank;
    if (look.badgeTooltip.empty()) return name;
    std::string movement = look.badgeTooltip;
    // The first character exists because an empty tooltip returned above. The cast to unsigned
    // char is needed as tolower is undefined for negative values, which UTF-8 bytes can be.
    movement[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(movement[0])));
    return name + ", " + movement;
}

BoardRowLabel BoardRowLabel::make(const BoardRow& row) {
    const std::string meaning = KeywordBoard::meaning(row);
    // Idea "Habit" with meaning "habit" gives just the title "Habit"; idea "Gewohnheit" with
    // meaning "habit" gives the title "habit" over "Gewohnheit".
    if (meaning.empty() || caseFolded(meaning) == caseFolded(row.idea)) return {row.idea, "", row.idea};
    return {meaning, row.idea, row.idea + " — " + meaning};
}

} // namespace lumo
