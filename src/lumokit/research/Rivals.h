#pragma once

#include "research/Rival.h"
#include "store/KeywordStatus.h"
#include "store/TrackedKeyword.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The watched rivals of an app: their stored list, the parsing of what people type to name one,
// and the keyword-by-keyword comparison with the app's own ranks.
struct Rivals {
    Rivals() = delete;

    // The per-app setting that holds the list.
    static constexpr const char* settingKey = "rivals";
    // The most rivals one app watches.
    static constexpr std::size_t limit = 5;

    // One tracked keyword compared with the rivals.
    struct Row {
        TrackedKeyword keyword;
        int64_t popularity = 0;      // Apple Ads popularity when known, else the latest check's
        std::optional<int64_t> mine; // the app's rank; none when not in the results
        // Per rival id: a rank, an entry without one (not in the results), or no entry (not measured).
        std::map<int64_t, std::optional<int64_t>> theirs;

        bool operator==(const Row&) const = default;

        // None for a keyword that is no longer tracked or was never checked.
        static std::optional<Row> make(const KeywordStatus& status, const std::vector<Rival>& rivals);
        // How many rivals rank above the app; with the app unranked, every ranked rival does.
        int64_t rivalsAhead() const;
    };

    // The list in the setting's text; empty for no text or text that does not decode.
    static std::vector<Rival> decode(const std::optional<std::string>& text);
    // Compact JSON text; none for an empty list, which removes the setting.
    static std::optional<std::string> encode(const std::vector<Rival>& rivals);
    // An App Store id typed bare or inside an App Store link ("…/id284882215?…"); none unless it is
    // a positive whole number.
    static std::optional<int64_t> parseID(std::string_view text);

    // A row per checked, active keyword: most popular first, then by country and term.
    static std::vector<Row> rows(const std::vector<KeywordStatus>& statuses,
                                 const std::vector<Rival>& rivals);
    // The comparison as text for agents, one line per row between a header and a count.
    static std::string report(const std::vector<Row>& rows, const std::vector<Rival>& rivals);
};

} // namespace lumo
