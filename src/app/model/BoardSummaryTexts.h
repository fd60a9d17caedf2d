#pragma once

#include "app/model/ComponentTexts.h"
#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The summary beside the board while no keyword is open, and the advice list it ends with.
struct BoardSummaryTexts {
    BoardSummaryTexts() = delete;

    // The app's countries by listing score, weakest first; unscored ones last, ties in app order.
    static std::vector<std::string> countryOrder(const std::vector<std::string>& countries,
                                                 const std::map<std::string, int64_t>& scores);

    // One country's row: its code, name, listing score and change since the last weekly check.
    struct CountryRow {
        std::string code;
        std::string name;
        std::optional<int64_t> score;
        std::optional<ComponentTexts::ScoreChange> change;
        bool operator==(const CountryRow&) const = default;
    };
    // The rows of the countries in `order`.
    static std::vector<CountryRow> countryRows(const std::vector<std::string>& order,
                                               const std::map<std::string, int64_t>& scores,
                                               const std::map<std::string, int64_t>& previous);
    // What a screen reader says of a row: "Germany, listing score 72, 3 points up since …".
    static std::string spokenRow(const CountryRow& row);
    static std::string note(bool hasPreviousScores);
    static std::string infoText();
    // The statuses of keywords tracked in one of the countries, in model order.
    static std::vector<const KeywordStatus*> keywordsIn(const std::vector<KeywordStatus>& statuses,
                                                        const std::vector<std::string>& countries);

    // One verdict's words of the advice list.
    struct AdviceGroup {
        KeywordAdvice::Verdict verdict;
        std::vector<const KeywordStatus*> shown;
        std::size_t more = 0;
    };
    // The statuses with advice, grouped in verdict order, at most `limit` words a group.
    static std::vector<AdviceGroup> adviceGroups(const std::vector<const KeywordStatus*>& statuses,
                                                 const std::map<int64_t, KeywordAdvice>& advice,
                                                 std::size_t limit);
};

} // namespace lumo
