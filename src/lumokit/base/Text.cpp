#include "base/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace lumo {

namespace {

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + " failed: " + u_errorName(status));
}

// Break iterators are costly to make and not thread-safe, so each thread keeps its own.
icu::BreakIterator& characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        check(status, "Character break iterator");
        return made;
    }();
    return *iterator;
}

// The thread's character break iterator set on `text`; UTF-8 offsets are its indices.
class CharacterBreaks {
public:
    explicit CharacterBreaks(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&utext_, text.data(), static_cast<int64_t>(text.size()), &status);
        check(status, "Opening text");
        characterBreaks().setText(&utext_, status);
        check(status, "Setting break text");
    }
    ~CharacterBreaks() { utext_close(&utext_); }
    CharacterBreaks(const CharacterBreaks&) = delete;
    CharacterBreaks& operator=(const CharacterBreaks&) = delete;

    icu::BreakIterator* operator->() const { return &characterBreaks(); }

private:
    UText utext_ = UTEXT_INITIALIZER;
};

const icu::Normalizer2& nfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    check(status, "NFC normalizer");
    return *normalizer;
}

using CaseMapping = void (*)(const char*, uint32_t, icu::StringPiece, icu::ByteSink&, icu::Edits*,
                             UErrorCode&);

std::string mapCase(std::string_view text, CaseMapping mapping, const char* locale = "") {
    std::string mapped;
    icu::StringByteSink<std::string> sink(&mapped, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    // "" is the root locale; a null locale would be the process default.
    mapping(locale, 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
            status);
    check(status, "Case mapping");
    return mapped;
}

// Full case folding; the Turkic languages fold "I" to "ı" and "İ" to "i".
std::string caseFolded(std::string_view text, const icu::Locale& locale) {
    const std::string_view language = locale.getLanguage();
    const uint32_t options =
        language == "tr" || language == "az" ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    std::string folded;
    icu::StringByteSink<std::string> sink(&folded, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8Fold(options, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                           nullptr, status);
    check(status, "Case folding");
    return folded;
}

bool isWhiteSpaceAt(std::string_view text, int32_t& offset, bool backwards, bool lineBreaksCount = true) {
    UChar32 c;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    if (backwards)
        U8_PREV(bytes, 0, offset, c);
    else
        U8_NEXT(bytes, offset, length, c);
    return c >= 0 && u_isUWhiteSpace(c) && (lineBreaksCount || !Text::isLineBreak(static_cast<char32_t>(c)));
}

std::string trimmedWhiteSpace(std::string_view text, bool lineBreaksCount) {
    int32_t start = 0;
    for (int32_t next = 0;
         next < static_cast<int32_t>(text.size()) && isWhiteSpaceAt(text, next, false, lineBreaksCount);)
        start = next;
    int32_t end = static_cast<int32_t>(text.size());
    for (int32_t previous = end; previous > start && isWhiteSpaceAt(text, previous, true, lineBreaksCount);)
        end = previous;
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

} // namespace

std::size_t Text::graphemeCount(std::string_view text) {
    if (isASCII(text)) {
        std::size_t crlf = 0;
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i - 1] == '\r' && text[i] == '\n') ++crlf;
        return text.size() - crlf;
    }
    CharacterBreaks breaks(text);
    std::size_t count = 0;
    for (breaks->first(); breaks->next() != icu::BreakIterator::DONE;)
        ++count;
    return count;
}

std::string Text::graphemePrefix(std::string_view text, std::size_t count) {
    // No text has more characters than bytes: a short one is taken whole without a break iterator.
    if (text.size() <= count) return std::string(text);
    CharacterBreaks breaks(text);
    int32_t end = breaks->first();
    for (std::size_t taken = 0; taken < count; ++taken) {
        const int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE) break;
        end = next;
    }
    return std::string(text.substr(0, static_cast<std::size_t>(end)));
}

std::optional<std::size_t> Text::find(std::string_view text, std::string_view part) {
    std::size_t at = text.find(part);
    if (at == std::string_view::npos || isASCII(text)) {
        // In ASCII only CR LF is a character of two bytes.
        while (at != std::string_view::npos) {
            const bool splitsStart = at > 0 && text[at - 1] == '\r' && text[at] == '\n';
            const std::size_t end = at + part.size();
            const bool splitsEnd = end > 0 && end < text.size() && text[end - 1] == '\r' && text[end] == '\n';
            if (!splitsStart && !splitsEnd) return at;
            at = text.find(part, at + 1);
        }
        return std::nullopt;
    }
    CharacterBreaks breaks(text);
    for (; at != std::string_view::npos; at = text.find(part, at + 1)) {
        if (breaks->isBoundary(static_cast<int32_t>(at)) &&
            breaks->isBoundary(static_cast<int32_t>(at + part.size())))
            return at;
    }
    return std::nullopt;
}

std::string Text::nfc(std::string_view text) {
    if (isASCII(text)) return std::string(text);
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    if (nfcNormalizer().isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(text);
    std::string normalized;
    icu::StringByteSink<std::string> sink(&normalized, static_cast<int32_t>(text.size()));
    status = U_ZERO_ERROR;
    nfcNormalizer().normalizeUTF8(0, piece, sink, nullptr, status);
    check(status, "NFC normalization");
    return normalized;
}

std::string Text::lowercased(std::string_view text) {
    if (!isASCII(text)) return mapCase(text, &icu::CaseMap::utf8ToLower);
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string Text::lowercasedIn(std::string_view text, std::string_view language) {
    const std::string code =
        lowercased(language.substr(0, std::min(language.find_first_of("-_"), language.size())));
    // Only the Turkic languages map ASCII letters otherwise: "I" to "ı".
    const bool turkic = code == "tr" || code == "az";
    if (!turkic && isASCII(text)) return lowercased(text);
    return mapCase(text, &icu::CaseMap::utf8ToLower, code.c_str());
}

std::string Text::uppercased(std::string_view text) {
    if (!isASCII(text)) return mapCase(text, &icu::CaseMap::utf8ToUpper);
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string Text::trimmed(std::string_view text) {
    return trimmedWhiteSpace(text, true);
}

std::string Text::trimmedSpaces(std::string_view text) {
    return trimmedWhiteSpace(text, false);
}

bool Text::isLineBreak(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool Text::isControl(char32_t scalar) {
    return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F);
}

std::string Text::escapedControls(std::string_view text, std::string_view kept) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::string escaped;
    escaped.reserve(text.size());
    for (int32_t offset = 0; offset < length;) {
        const int32_t at = offset;
        UChar32 c;
        U8_NEXT(data, offset, length, c);
        const auto piece = text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(offset - at));
        if (c < 0 || !isControl(static_cast<char32_t>(c)) ||
            (c < 0x80 && kept.find(static_cast<char>(c)) != std::string_view::npos)) {
            escaped += piece;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            escaped += "\\u00";
            escaped += hexDigits[(c >> 4) & 0xF];
            escaped += hexDigits[c & 0xF];
        }
    }
    return escaped;
}

bool Text::isAlphabetic(char32_t scalar) {
    return u_isUAlphabetic(static_cast<UChar32>(scalar));
}

namespace {

// How many bytes from the start are ASCII: eight at a time, as most stored texts are long and plain.
std::size_t asciiPrefixLength(std::string_view text) {
    std::size_t at = 0;
    for (; text.size() - at >= 8; at += 8) {
        uint64_t block;
        std::memcpy(&block, text.data() + at, sizeof block);
        if (block & 0x8080808080808080ULL) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return at;
}

} // namespace

bool Text::isASCII(std::string_view text) {
    return asciiPrefixLength(text) == text.size();
}

bool Text::isValidUTF8(std::string_view bytes) {
    for (std::size_t offset = asciiPrefixLength(bytes); offset < bytes.size();) {
        // One sequence at a time, never longer than four bytes; then the next ASCII run.
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
        const auto length = static_cast<int32_t>(std::min<std::size_t>(bytes.size() - offset, 4));
        int32_t used = 0;
        UChar32 c;
        U8_NEXT(data, used, length, c);
        if (c < 0) return false;
        offset += static_cast<std::size_t>(used);
        offset += asciiPrefixLength(bytes.substr(offset));
    }
    return true;
}

std::u16string Text::utf16(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    const auto* data = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c;
        U8_NEXT(data, offset, length, c);
        if (c < 0) c = 0xFFFD;
        if (c <= 0xFFFF) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            units.push_back(static_cast<char16_t>(U16_LEAD(c)));
            units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return units;
}

std::string Text::fromUTF16(std::u16string_view utf16) {
    std::string utf8;
    utf8.reserve(utf16.size());
    const auto length = static_cast<int32_t>(utf16.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c;
        U16_NEXT(utf16.data(), offset, length, c);
        if (U_IS_SURROGATE(c)) c = 0xFFFD;
        char bytes[4];
        int32_t written = 0;
        U8_APPEND_UNSAFE(bytes, written, c);
        utf8.append(bytes, static_cast<std::size_t>(written));
    }
    return utf8;
}

std::string Text::repairedUTF8(std::string_view bytes) {
    if (isValidUTF8(bytes)) return std::string(bytes);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    std::string repaired;
    repaired.reserve(bytes.size() + 8);
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 c;
        U8_NEXT(data, offset, length, c);
        if (c < 0)
            repaired.append("\xEF\xBF\xBD");
        else
            repaired.append(
                bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
    return repaired;
}

std::strong_ordering Text::compare(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code point order.
    if (isASCII(a) && isASCII(b)) return a.compare(b) <=> 0;
    return nfc(a).compare(nfc(b)) <=> 0;
}

bool Text::localizedCaseInsensitivePrecedes(std::string_view a, std::string_view b) {
    // Collators are costly to make and not thread-safe, so each thread keeps its own.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        check(status, "Collator");
        made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    // Case is folded first: some locales' collations (en_US_POSIX) order capitals apart.
    const std::string first = lowercased(a);
    const std::string second = lowercased(b);
    UErrorCode status = U_ZERO_ERROR;
    const auto order = collator->compareUTF8(icu::StringPiece(first.data(), static_cast<int32_t>(first.size())),
                                             icu::StringPiece(second.data(), static_cast<int32_t>(second.size())),
                                             status);
    check(status, "Collation");
    return order == UCOL_LESS;
}

bool Text::localizedCaseInsensitiveContains(std::string_view text, std::string_view part) {
    const icu::Locale& locale = icu::Locale::getDefault();
    return find(nfc(caseFolded(text, locale)), nfc(caseFolded(part, locale))).has_value();
}

std::weak_ordering Text::localizedStandardCompare(std::string_view a, std::string_view b) {
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        check(status, "Collator");
        made->setStrength(icu::Collator::TERTIARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        check(status, "Collator");
        return made;
    }();
    UErrorCode status = U_ZERO_ERROR;
    const auto order = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                             icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    check(status, "Collation");
    return order == UCOL_LESS ? std::weak_ordering::less
           : order == UCOL_GREATER ? std::weak_ordering::greater
                                   : std::weak_ordering::equivalent;
}

std::vector<std::string_view> Text::characters(std::string_view text) {
    std::vector<std::string_view> characters;
    CharacterBreaks breaks(text);
    int32_t start = breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next())
        characters.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return characters;
}

std::u32string Text::scalars(std::string_view text) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::u32string scalars;
    scalars.reserve(text.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c;
        U8_NEXT(data, offset, length, c);
        scalars.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return scalars;
}

std::vector<std::string_view> Text::runs(std::string_view text, bool (*keep)(char32_t scalar)) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::vector<std::string_view> runs;
    int32_t start = -1;
    for (int32_t offset = 0; offset < length;) {
        const int32_t at = offset;
        UChar32 c;
        U8_NEXT(data, offset, length, c);
        const bool kept = keep(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
        if (kept && start < 0) start = at;
        if (!kept && start >= 0) {
            runs.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            start = -1;
        }
    }
    if (start >= 0) runs.push_back(text.substr(static_cast<std::size_t>(start)));
    return runs;
}

bool Text::isAlphanumeric(char32_t scalar) {
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool Text::isLetterOrMark(char32_t scalar) {
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

bool Text::isLetterOrNumber(char32_t scalar) {
    const auto c = static_cast<UChar32>(scalar);
    return u_isUAlphabetic(c) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool Text::isWhiteSpace(char32_t scalar) {
    return u_isUWhiteSpace(static_cast<UChar32>(scalar));
}

std::string Text::joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0) text += separator;
        text += parts[index];
    }
    return text;
}

std::string_view Text::withoutSurrounding(std::string_view text, char character) {
    while (!text.empty() && text.front() == character)
        text.remove_prefix(1);
    while (!text.empty() && text.back() == character)
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> Text::split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string_view::npos; start = end + 1)
        parts.emplace_back(text.substr(start, end - start));
    parts.emplace_back(text.substr(start));
    return parts;
}

std::vector<std::string> Text::listItems(std::string_view text, PieceTrim trim, char separator) {
    std::vector<std::string> items;
    for (auto& part : split(text, separator)) {
        if (trim == PieceTrim::spaces) part = trimmedSpaces(part);
        if (!part.empty()) items.push_back(std::move(part));
    }
    return items;
}

std::string Text::oneLine(std::string_view text) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::string line;
    line.reserve(text.size());
    for (int32_t offset = 0; offset < length;) {
        const int32_t at = offset;
        UChar32 c;
        U8_NEXT(data, offset, length, c);
        if (c < 0 || !isLineBreak(static_cast<char32_t>(c))) {
            line.append(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(offset - at)));
            continue;
        }
        if (c == '\r' && offset < length && data[offset] == '\n') ++offset;
        line += ' ';
    }
    return line;
}

} // namespace lumo
