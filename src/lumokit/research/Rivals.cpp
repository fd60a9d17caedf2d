#include "research/Rivals.h"

#include "base/Text.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

std::optional<int64_t> positiveNumber(std::string_view digits) {
    int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end || digits.empty() || value <= 0) return std::nullopt;
    return value;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of the first "id" followed by at least five digits.
std::optional<std::string_view> linkedID(std::string_view text) {
    for (std::size_t at = text.find("id"); at != std::string_view::npos; at = text.find("id", at + 1)) {
        std::size_t end = at + 2;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        if (end - at - 2 >= 5) return text.substr(at + 2, end - at - 2);
    }
    return std::nullopt;
}

std::string rankText(const std::optional<int64_t>& rank) {
    return rank ? "#" + std::to_string(*rank) : "\u2013";
}

} // namespace

std::optional<Rivals::Row> Rivals::Row::make(const KeywordStatus& status, const std::vector<Rival>& rivals) {
    if (!status.latest() || !status.keyword.active) return std::nullopt;
    const KeywordCheck& latest = *status.latest();
    Row row{status.keyword, status.popularity(), latest.rank, {}};
    for (const Rival& rival : rivals) {
        if (latest.rivalRanks) {
            const auto found = latest.rivalRanks->find(std::to_string(rival.id));
            row.theirs[rival.id] =
                found == latest.rivalRanks->end() ? std::nullopt : std::optional<int64_t>(found->second);
            continue;
        }
        // Checks from before the rival was watched only know the top apps.
        const auto& top = latest.topApps;
        const auto found =
            std::find_if(top.begin(), top.end(), [&](const auto& app) { return app.id == rival.id; });
        if (found != top.end()) row.theirs[rival.id] = int64_t(found - top.begin()) + 1;
    }
    return row;
}

int64_t Rivals::Row::rivalsAhead() const {
    return std::count_if(theirs.begin(), theirs.end(),
                         [&](const auto& entry) { return entry.second && (!mine || *entry.second < *mine); });
}

std::vector<Rival> Rivals::decode(const std::optional<std::string>& text) {
    if (!text) return {};
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_array()) return {};
    std::vector<Rival> rivals;
    try {
        for (const auto& entry : json)
            rivals.push_back(Rival::fromJSON(entry));
    } catch (const std::exception&) {
        // A corrupt setting reads as no rivals; the next save overwrites it.
        return {};
    }
    return rivals;
}

std::optional<std::string> Rivals::encode(const std::vector<Rival>& rivals) {
    if (rivals.empty()) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    for (const Rival& rival : rivals)
        list.push_back(rival.toJSON());
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<int64_t> Rivals::parseID(std::string_view text) {
    const std::string trimmed = Text::trimmed(text);
    std::string_view number = trimmed;
    if (number.starts_with('+') || number.starts_with('-')) number.remove_prefix(1);
    if (!number.empty() && std::all_of(number.begin(), number.end(), isDigit)) {
        if (trimmed.starts_with('-')) return std::nullopt;
        return positiveNumber(number);
    }
    const auto digits = linkedID(trimmed);
    return digits ? positiveNumber(*digits) : std::nullopt;
}

std::vector<Rivals::Row> Rivals::rows(const std::vector<KeywordStatus>& statuses,
                                      const std::vector<Rival>& rivals) {
    std::vector<Row> rows;
    for (const KeywordStatus& status : statuses)
        if (auto row = Row::make(status, rivals)) rows.push_back(std::move(*row));
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.popularity != b.popularity) return a.popularity > b.popularity;
        if (const auto order = Text::compare(a.keyword.country, b.keyword.country); order != 0)
            return order < 0;
        return Text::precedes(a.keyword.term, b.keyword.term);
    });
    return rows;
}

std::string Rivals::report(const std::vector<Row>& rows, const std::vector<Rival>& rivals) {
    if (rivals.empty()) return "No rivals watched. Add one with watch_competitor.";
    std::string names;
    for (const Rival& rival : rivals)
        names += (names.empty() ? "" : ", ") + rival.name;
    std::string text =
        "Ranks per keyword (you, then " + names +
        "). \u2013 = not in results, ? = not measured yet (checks before watching only know the "
        "top 10).";
    int64_t behind = 0;
    for (const Row& row : rows) {
        text += "\n" + Text::uppercased(row.keyword.country) + " " + row.keyword.term + " [pop " +
                std::to_string(row.popularity) + "] you: " + rankText(row.mine);
        for (const Rival& rival : rivals) {
            const auto entry = row.theirs.find(rival.id);
            text +=
                " \u00B7 " + rival.name + ": " + (entry == row.theirs.end() ? "?" : rankText(entry->second));
        }
        if (row.rivalsAhead() > 0) ++behind;
    }
    return text + "\n" + std::to_string(behind) + " of " + std::to_string(rows.size()) +
           " keywords have a watched rival above you.";
}

} // namespace lumo
