#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

class LanguageGuesser;
class TextRecognizer;

// The recognizer and language guesser reviews use: the reading module's unless given.
struct ReviewReaders {
    TextRecognizer* recognizer = nullptr;
    LanguageGuesser* guesser = nullptr;
    TextRecognizer& textRecognizer() const;
    LanguageGuesser& languageGuesser() const;
};

// One screenshot image read back with text recognition and judged: its size and alpha against the
// App Store, whether its headline and subheadline can be read, text too small, at a side, cut short
// with an ellipsis or ending on a lonely word, and an app screen that still reads as English.
// Operations hold no state (apart from the upload check's cache) and may run on any thread.
struct ScreenshotReview {
    struct Line {
        std::string text; // the best reading, untrimmed
        double x = 0;     // fractions of the image, y from the top
        double y = 0;
        double width = 0;
        double height = 0;

        bool operator==(const Line&) const = default;
        nlohmann::json toJSON() const;
        static Line fromJSON(const nlohmann::json& json);
    };

    std::string file; // as the caller passed it
    int64_t width = 0;
    int64_t height = 0;
    std::vector<Line> lines; // top to bottom, then left to right
    std::optional<double> headlineFound;
    std::optional<double> subheadlineFound;
    std::vector<std::string> problems;

    bool operator==(const ScreenshotReview&) const = default;
    // Keys as the field names; absent shares left out.
    nlohmann::json toJSON() const;
    // Throws LumoError::badData naming the key that is missing or of the wrong type.
    static ScreenshotReview fromJSON(const nlohmann::json& json);

    using Readers = ReviewReaders;

    using Size = std::pair<int64_t, int64_t>; // width, height

    // Reads the image (a leading "~" expanded) and judges it. `locale` is a listing locale, or "auto"
    // to let the recognizer tell the script. Throws LumoError::badData "Can't read the image at
    // <path>." and the recognizer's failure.
    static ScreenshotReview review(const std::string& path, const std::string& locale,
                                   const std::optional<std::string>& headline,
                                   const std::optional<std::string>& subheadline,
                                   const std::optional<std::vector<Size>>& acceptedSizes,
                                   const std::set<std::string>& knownEllipses, const Readers& readers = {});

    // The recognition language of a listing locale ("ja" → "ja-JP"); others unchanged.
    static std::string recognitionLanguage(const std::string& locale);
    // The languages the review recognizes a locale's image with: its own, then English ("auto":
    // none, the recognizer tells the script itself).
    static std::vector<std::string> recognitionLanguages(const std::string& locale);
    // Lower-cased letters, marks and digits of every script, one scalar per element.
    static std::u32string normalizedCharacters(std::string_view text);
    // The share of `part` found in order in `whole` (longest common subsequence); 1 for an empty part.
    static double foundShare(std::u32string_view part, std::u32string_view whole);
    // The problem of a headline (or subheadline) whose last line is one short word; empty or one.
    static std::vector<std::string> lastLineProblem(const std::vector<Line>& lines, const std::string& locale,
                                                    const std::string& text, bool isSubheadline);
    struct ScriptCounts {
        int kana = 0;
        int hangul = 0;
        int han = 0;
        int latinWords = 0;
        bool operator==(const ScriptCounts&) const = default;
    };
    static ScriptCounts scriptCounts(std::string_view text);
    // The problem of an app screen that reads as English although the locale's language is another.
    static std::optional<std::string> languageProblem(const std::vector<Line>& lines, const std::string& locale,
                                                      const Readers& readers = {});
    // Whether a line's ellipsis is one of the app's own texts (by their stems).
    static bool isKnownEllipsis(std::string_view text, const std::set<std::string>& knownEllipses);

    // The upload check: the problems that must stop an upload (cut-off text, an English app screen).
    // Each version of a file (path, modification time, size), locale and count of known ellipses is
    // reviewed once per process. A review that fails is reported unchecked, with the failure's
    // description, and not kept, so the next check tries again.
    struct UploadCheck {
        bool checked = false;
        std::vector<std::string> problems;
        std::string failure = {}; // why it wasn't checked
        bool operator==(const UploadCheck&) const = default;
    };
    static UploadCheck uploadProblems(const std::string& path, const std::string& locale,
                                      const std::set<std::string>& knownEllipses, const Readers& readers = {});
    // The cache key of the upload check, "<path>|<modified>|<size>|<known count>|<locale>".
    static std::string uploadCacheKey(const std::string& path, const std::string& locale, std::size_t knownCount);

    // A screen's fingerprint: 16 rows of 16 "darker to the right" values from a 17 x 16 gray
    // thumbnail; with skipTop the top three tenths are left out. None when the image can't be read.
    using Fingerprint = std::vector<bool>;
    static std::optional<Fingerprint> screenHash(const std::string& path, bool skipTop);
    // Fewer than 7 differing positions (over the common length): the same screen.
    static bool sameScreen(const Fingerprint& first, const Fingerprint& second);

    // The record of an image that couldn't be read, with the error's description in its one problem.
    static ScreenshotReview unreadable(const std::string& path, const std::string& error);
    // The review with further problems after its own.
    static ScreenshotReview adding(ScreenshotReview review, const std::vector<std::string>& more);

    // Capture screen checks. The language key (as the capture check forms it) the lines read in,
    // among the candidates; none when unsure.
    static std::optional<std::string> detectLanguage(const std::vector<Line>& lines,
                                                     const std::vector<std::string>& candidates,
                                                     const Readers& readers = {});
    // The first line cut by the top or bottom edge of the screen.
    static std::optional<std::string> edgeCutProblem(const std::vector<Line>& lines);
    // The share of busy pixels below a fraction of the height (clamped to 0 ... 0.95), from a 96 x 48
    // gray thumbnail; none when the image can't be read.
    static std::optional<double> busyShare(const std::string& path, double below);
    // A screen whose content ends in its upper half over a calm background.
    static std::optional<std::string> emptyScreenProblem(const std::vector<Line>& lines, const std::string& device,
                                                         std::optional<double> busyShare);
};

// The language a listing locale's screens are expected to read in: "zh-Hant", "zh-Hans", or the
// part before the first "-".
std::string languageKey(const std::string& locale);

} // namespace lumo
