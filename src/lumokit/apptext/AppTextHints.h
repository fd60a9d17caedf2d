#pragma once

#include "base/Regex.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// A heuristic scan of an Xcode project's Swift sources for text shown to users that Xcode's
// localization export does not extract, so it stays English in every language. A hint, not a
// proof. The scan only reads files; its one shared state is the compiled patterns, each compiled
// once per process and then used read-only from any thread.
struct AppTextHints {
    AppTextHints() = delete;

    // One suspicious literal.
    struct Example {
        std::string file; // relative to the project folder, "/" between folders
        int64_t line = 0; // 1-based, of the literal's first delimiter
        std::string text; // as the lexer gives it

        bool operator==(const Example&) const = default;

        // "<file>:<line>"
        std::string location() const;
        // "<file>:<line> \"<text>\""
        std::string quotedKey() const;
        // The set (as acceptedKeys reads it) holds the location, the text or the quoted key.
        bool isAccepted(const std::set<std::string>& accepted) const;
        std::string preview() const { return AppTextHints::preview(text); }
        // "Home, line 12" for App/Views/Home.swift at line 12.
        std::string label() const;
    };

    struct Check {
        std::vector<Example> examples; // files in source order, literals in order within a file
        bool scanned = false;          // false when there was no project or no file could be read
        // One line per Swift file that was skipped (not UTF-8, unreadable), so a partial scan, or
        // none at all, says why.
        std::vector<std::string> notes;
    };

    // A stretch of source in UTF-16 code units.
    struct Range {
        int32_t location = 0;
        int32_t length = 0;
        bool contains(int32_t offset) const { return location <= offset && offset < location + length; }
    };

    struct Literal {
        Range range; // from the first "#" or opening quote through the closing delimiter
        std::string text;
    };

    // A source with every comment and string literal overwritten by spaces (line feeds kept), so
    // offsets and line structure are the source's, and its literals in order.
    struct Lexed {
        std::u16string code;
        std::vector<Literal> literals;
    };

    // The per-app setting that holds the accepted keys, one per line.
    static inline const std::string acceptedSetting = "acceptedTextHints";

    // The examples of the project (or the project of a workspace) at the path.
    static Check scan(const std::string& projectPath);
    static Lexed lex(std::u16string_view source);
    // The one line that tells how many texts may skip translation, or that no project was scanned.
    static std::string summary(const std::vector<Example>& examples, bool scanned);
    // The summary line followed by the scan's notes, one per line.
    static std::string summaryWithNotes(const Check& check);
    // One line of at most 90 characters, interpolations shown as "…".
    static std::string preview(std::string_view text);
    // The accepted keys of the setting's value: its non-empty lines, in canonical composition.
    static std::set<std::string> acceptedKeys(const std::optional<std::string>& setting);

    // From the opening brace at `openingBrace` through the brace that closes it; an empty range
    // when the text ends first.
    static Range braceRange(std::u16string_view code, int32_t openingBrace);
    // Every match of the pattern (compiled once and kept); a pattern that doesn't compile has none.
    static std::vector<Regex::Match> regexMatches(const std::string& pattern, std::u16string_view text);
    // The compiled pattern from the process-wide cache, or null when it doesn't compile.
    static const Regex* pattern(const std::string& text);
};

} // namespace lumo
