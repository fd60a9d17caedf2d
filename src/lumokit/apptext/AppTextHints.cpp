#include "apptext/AppTextHints.h"

#include "base/Text.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

namespace lumo {

namespace {

// Patterns by their text; entries are never removed, so the pointers handed out stay valid.
class HintPatternCache {
public:
    const Regex* get(const std::string& text) {
        {
            std::shared_lock read(mutex_);
            if (const auto found = patterns_.find(text); found != patterns_.end()) return found->second.get();
        }
        std::unique_ptr<Regex> compiled;
        try {
            compiled = std::make_unique<Regex>(text);
        } catch (const std::invalid_argument&) {
            // A pattern that does not compile matches nothing.
        }
        std::unique_lock write(mutex_);
        return patterns_.try_emplace(text, std::move(compiled)).first->second.get();
    }

private:
    std::shared_mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<Regex>> patterns_;
};

HintPatternCache& hintPatterns() {
    static HintPatternCache cache;
    return cache;
}

constexpr char16_t lineFeed = u'\n';

void hintBlank(std::u16string& code, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i)
        if (code[static_cast<std::size_t>(i)] != lineFeed) code[static_cast<std::size_t>(i)] = u' ';
}

bool hintUnitsAt(std::u16string_view source, int32_t at, std::u16string_view units) {
    return static_cast<std::size_t>(at) + units.size() <= source.size() && source.substr(at, units.size()) == units;
}

// End of the block comment opened at `from`, nesting counted; the text's end when it is not closed.
int32_t blockCommentEnd(std::u16string_view source, int32_t from) {
    const auto size = static_cast<int32_t>(source.size());
    int depth = 1;
    int32_t i = from + 2;
    while (i + 1 < size) {
        if (hintUnitsAt(source, i, u"/*")) {
            ++depth;
            i += 2;
        } else if (hintUnitsAt(source, i, u"*/")) {
            i += 2;
            if (--depth == 0) return i;
        } else {
            ++i;
        }
    }
    return size;
}

std::string hintReplacedAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    replaced.reserve(text.size());
    std::size_t at = 0;
    for (auto next = text.find(from); next != std::string_view::npos; next = text.find(from, at)) {
        replaced.append(text.substr(at, next - at)).append(to);
        at = next + from.size();
    }
    return replaced.append(text.substr(at));
}

// The literal whose "#" run (of `hashes`) starts at `start`; its quote follows the run.
AppTextHints::Literal lexLiteral(std::u16string_view source, int32_t start, int32_t hashes) {
    const auto size = static_cast<int32_t>(source.size());
    const int32_t quote = start + hashes;
    const int32_t quotes = hintUnitsAt(source, quote, u"\"\"\"") ? 3 : 1;
    const std::u16string delimiter =
        std::u16string(static_cast<std::size_t>(quotes), u'"') + std::u16string(static_cast<std::size_t>(hashes), u'#');
    const int32_t contentStart = quote + quotes;
    int32_t contentEnd = size;
    int32_t end = size;
    for (int32_t i = contentStart; i < size;) {
        if (hintUnitsAt(source, i, delimiter)) {
            contentEnd = i;
            end = i + static_cast<int32_t>(delimiter.size());
            break;
        }
        if (hashes == 0 && source[static_cast<std::size_t>(i)] == u'\\')
            i = std::min(i + 2, size);
        else
            ++i;
    }
    std::string text = Text::fromUTF16(source.substr(contentStart, contentEnd - contentStart));
    text = hintReplacedAll(hintReplacedAll(text, "\\n", "\n"), "\\\"", "\"");
    return {{start, end - start}, std::move(text)};
}

bool hintIsNotWhiteSpace(char32_t scalar) { return !Text::isWhiteSpace(scalar); }

// The text with each "\(…)" (nested parentheses counted) written as one ellipsis.
std::string withoutInterpolations(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size() || text[i + 1] != '(') {
            shown.push_back(text[i]);
            continue;
        }
        shown += "\u2026";
        int depth = 0;
        for (i += 1; i < text.size(); ++i) {
            if (text[i] == '(') ++depth;
            if (text[i] == ')' && --depth == 0) break;
        }
    }
    return shown;
}

} // namespace

std::string AppTextHints::Example::location() const { return file + ":" + std::to_string(line); }

std::string AppTextHints::Example::quotedKey() const { return location() + " \"" + text + "\""; }

bool AppTextHints::Example::isAccepted(const std::set<std::string>& accepted) const {
    return accepted.contains(Text::nfc(location())) || accepted.contains(Text::nfc(text)) ||
           accepted.contains(Text::nfc(quotedKey()));
}

std::string AppTextHints::Example::label() const {
    return std::filesystem::path(file).stem().string() + ", line " + std::to_string(line);
}

AppTextHints::Lexed AppTextHints::lex(std::u16string_view source) {
    Lexed lexed{std::u16string(source), {}};
    const auto size = static_cast<int32_t>(source.size());
    for (int32_t f = 0; f < size;) {
        if (hintUnitsAt(source, f, u"//")) {
            const auto lineEnd = source.find(lineFeed, static_cast<std::size_t>(f));
            const int32_t end = lineEnd == std::u16string_view::npos ? size : static_cast<int32_t>(lineEnd);
            hintBlank(lexed.code, f, end);
            f = end;
            continue;
        }
        if (hintUnitsAt(source, f, u"/*")) {
            const int32_t end = blockCommentEnd(source, f);
            hintBlank(lexed.code, f, end);
            f = end;
            continue;
        }
        int32_t hashes = 0;
        while (f + hashes < size && source[static_cast<std::size_t>(f + hashes)] == u'#')
            ++hashes;
        if (f + hashes < size && source[static_cast<std::size_t>(f + hashes)] == u'"') {
            auto literal = lexLiteral(source, f, hashes);
            const int32_t end = literal.range.location + literal.range.length;
            hintBlank(lexed.code, f, end);
            lexed.literals.push_back(std::move(literal));
            f = end;
            continue;
        }
        ++f;
    }
    return lexed;
}

AppTextHints::Range AppTextHints::braceRange(std::u16string_view code, int32_t openingBrace) {
    int depth = 0;
    for (auto i = static_cast<std::size_t>(openingBrace); i < code.size(); ++i) {
        if (code[i] == u'{') ++depth;
        if (code[i] == u'}' && --depth == 0) return {openingBrace, static_cast<int32_t>(i) + 1 - openingBrace};
    }
    return {openingBrace, 0};
}

const Regex* AppTextHints::pattern(const std::string& text) { return hintPatterns().get(text); }

std::vector<Regex::Match> AppTextHints::regexMatches(const std::string& text, std::u16string_view subject) {
    const Regex* compiled = pattern(text);
    return compiled ? compiled->allMatches(subject) : std::vector<Regex::Match>{};
}

std::string AppTextHints::summary(const std::vector<Example>& examples, bool scanned) {
    if (!scanned) return "Source hint unavailable. Choose the Xcode project to check plain text in Swift files.";
    return std::to_string(examples.size()) +
           " texts may not be translatable yet. Source hint only; this can miss text and can include text "
           "that is never shown.";
}

std::string AppTextHints::summaryWithNotes(const Check& check) {
    std::string text = summary(check.examples, check.scanned);
    for (const auto& note : check.notes)
        text += "\n" + note;
    return text;
}

std::string AppTextHints::preview(std::string_view text) {
    const std::string spaced = hintReplacedAll(withoutInterpolations(text), "\\n", " ");
    std::vector<std::string> words;
    for (const auto run : Text::runs(spaced, hintIsNotWhiteSpace))
        words.emplace_back(run);
    const std::string joined = Text::joined(words, " ");
    if (Text::graphemeCount(joined) <= 90) return joined;
    return Text::graphemePrefix(joined, 89) + "\u2026";
}

std::set<std::string> AppTextHints::acceptedKeys(const std::optional<std::string>& setting) {
    std::set<std::string> keys;
    if (!setting) return keys;
    for (const auto& piece : Text::split(*setting, '\n'))
        if (!piece.empty()) keys.insert(Text::nfc(piece));
    return keys;
}

} // namespace lumo
