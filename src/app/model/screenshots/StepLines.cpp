/*
 * Turns a workflow step's raw detail lines into what the panel shows. parse() splits each line
 * into a language code and a text, or leaves it plain. Locale lines go through groupsOfLines() to
 * groups(), which takes the state from the text, a tone from the state and a name from the code;
 * plain lines go through shownPlainLines(), which drops those meant for the agent. Nothing is kept
 * between calls.
 */
#include "app/model/screenshots/StepLines.h"

#include "app/model/PlaceNames.h"
#include "base/Text.h"

#include <algorithm>
#include <string_view>

namespace lumo {

namespace {

constexpr std::string_view emDash = "\u2014";
constexpr std::string_view enDash = "\u2013";

// The letter tests compare ASCII ranges, so the bytes of accented or other multi-byte UTF-8
// characters count as no letter and end a word.
bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool isLetter(char c) {
    return isLowerLetter(c) || (c >= 'A' && c <= 'Z');
}

bool isWordCharacter(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// "de", "pt-BR", "zh-Hant": two or three lower-case letters, then a dash and two to four letters.
bool isLocaleCode(const std::string& code) {
    // Seven fits "zh-Hant". The limit also refuses "deu-Latn", eight characters long, although
    // each of its halves would pass the tests below.
    if (code.size() > 7) return false;
    const std::string_view text = code;
    const auto dash = text.find('-');
    const std::string_view language = text.substr(0, dash);
    if (language.size() < 2 || language.size() > 3 || !std::ranges::all_of(language, isLowerLetter))
        return false;
    if (dash == std::string_view::npos) return true;
    const std::string_view region = text.substr(dash + 1);
    return region.size() >= 2 && region.size() <= 4 && std::ranges::all_of(region, isLetter);
}

// A whole word such as "get_proposals": lower-case letters, an underscore, then more of either.
bool isToolName(std::string_view word) {
    if (word.empty() || !isLowerLetter(word.front())) return false;
    if (!std::ranges::all_of(word, [](char c) { return isLowerLetter(c) || c == '_'; })) return false;
    const auto underscore = word.find('_');
    // The first underscore must have something after it: "get_" has it at 3, and 3 + 1 is not
    // below the size of 4, so it is no tool name.
    return underscore != std::string_view::npos && underscore + 1 < word.size();
}

bool namesTool(const std::string& line) {
    const std::string_view text = line;
    size_t start = 0;
    while (start < text.size()) {
        if (!isWordCharacter(text[start])) {
            ++start;
            continue;
        }
        // Takes the longest run of word characters before judging it, digits and capitals
        // included. So "Get_proposals" is tested whole and fails, rather than matching from its
        // second letter.
        size_t end = start;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
        if (isToolName(text.substr(start, end - start))) return true;
        start = end;
    }
    return false;
}

// The first non-empty piece of `text` cut at every em and en dash.
std::optional<std::string_view> firstDashPiece(std::string_view text) {
    size_t start = 0;
    while (start <= text.size()) {
        const auto em = text.find(emDash, start);
        const auto en = text.find(enDash, start);
        // npos is the largest value, so the minimum is the nearer dash, or npos when neither is
        // left.
        const auto cut = std::min(em, en);
        const auto end = cut == std::string_view::npos ? text.size() : cut;
        if (end > start) return text.substr(start, end - start);
        if (cut == std::string_view::npos) break;
        // Dashes take three bytes each in UTF-8, so the search resumes after the whole dash. For
        // "— approved — 6 images" the first cut is at 0 and gives an empty piece; the next pass
        // starts at 3 and returns " approved ".
        start = cut + (cut == em ? emDash.size() : enDash.size());
    }
    return std::nullopt;
}

std::string upperFirst(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

StepLine StepLine::parse(const std::string& line) {
    // Leading colons only make empty parts, which are dropped.
    const auto view = std::string_view(line);
    // A line of colons alone finds no other character; the clamp to the size then leaves no colon
    // to find, and the line stays plain.
    const auto start = std::min(view.find_first_not_of(':'), view.size());
    const auto colon = view.find(':', start);
    // "fr:" ends at its colon and is therefore plain. "Note: add images" has text after the colon,
    // but "Note" is no locale code, so it stays plain too.
    if (colon != std::string_view::npos && colon + 1 < view.size()) {
        auto code = Text::trimmed(view.substr(start, colon - start));
        if (isLocaleCode(code)) return {std::move(code), Text::trimmed(view.substr(colon + 1))};
    }
    return {std::nullopt, line};
}

// The capital is added only for display; the stored state keeps its case, which toneOf() and the
// grouping compare exactly.
std::string StepStateGroup::lead() const {
    return upperFirst(state) + " (" + std::to_string(names.size()) + "): ";
}

std::vector<std::string> StepLines::shownPlainLines(const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (const auto& line : lines) {
        // Counts the lines kept, not those read, so skipped lines don't use up the three places.
        if (shown.size() == 3) break;
        if (StepLine::parse(line).locale || namesTool(line)) continue;
        shown.push_back(line);
    }
    return shown;
}

std::string StepLines::stateOf(const std::string& status) {
    const auto piece = firstDashPiece(status);
    return piece ? Text::trimmedSpaces(*piece) : status;
}

Tone StepLines::toneOf(const std::string& state) {
    // A prefix is enough, so "approved by the owner" is as good as "approved".
    const auto begins = [&](std::string_view prefix) { return std::string_view(state).starts_with(prefix); };
    if (begins("flagged")) return Tone::bad;
    if (begins("approved") || begins("done")) return Tone::good;
    if (begins("missing")) return Tone::none;
    return Tone::okay;
}

std::vector<StepStateGroup> StepLines::groups(const std::vector<StepLine>& entries,
                                              const std::function<std::string(const std::string&)>& nameOf) {
    std::vector<StepStateGroup> groups;
    for (const auto& entry : entries) {
        const auto code = entry.locale.value_or("");
        auto name = nameOf ? nameOf(code) : code.empty() ? code : PlaceNames::languageName(code);
        auto state = stateOf(entry.text);
        // A linear search keeps the groups in order of first appearance, which a sorted map would
        // lose. With fr approved, de flagged and it approved, the result is approved with fr and
        // it, then flagged with de.
        auto found =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.state == state; });
        if (found != groups.end()) {
            found->names.push_back(std::move(name));
        } else {
            // The tone is worked out before the state is moved into the group; afterwards the
            // string could no longer be relied on.
            const auto tone = toneOf(state);
            groups.push_back({std::move(state), tone, {std::move(name)}});
        }
    }
    return groups;
}

std::vector<StepStateGroup>
StepLines::groupsOfLines(const std::vector<std::string>& lines,
                         const std::function<std::string(const std::string&)>& nameOf) {
    std::vector<StepLine> entries;
    for (const auto& line : lines) {
        auto parsed = StepLine::parse(line);
        if (parsed.locale) entries.push_back(std::move(parsed));
    }
    return groups(entries, nameOf);
}

} // namespace lumo
