// The operations around the review that its callers use directly: the upload check with its
// process-wide cache, the screen fingerprint, and records for unreadable images and added problems.
#include "base/AppFolders.h"
#include "base/TextRecognizer.h"
#include "screenshots/GrayThumbnail.h"
#include "screenshots/ProblemCache.h"
#include "screenshots/ScreenshotReview.h"

#include <charconv>
#include <sys/stat.h>

namespace lumo {

namespace {

// Seconds in the shortest form that reads back to the same double, always with a fraction.
std::string cacheSecondsText(double seconds) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

bool blocksUpload(const std::string& problem) {
    return problem.starts_with("Cut-off") || problem.starts_with("The app screen reads");
}

} // namespace

std::string ScreenshotReview::uploadCacheKey(const std::string& path, const std::string& locale, std::size_t knownCount) {
    struct stat status {};
    double modified = 0;
    long long size = 0;
    if (::stat(path.c_str(), &status) == 0) {
        modified = static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
        size = status.st_size;
    }
    return path + "|" + cacheSecondsText(modified) + "|" + std::to_string(size) + "|" + std::to_string(knownCount) +
           "|" + locale;
}

ScreenshotReview::UploadCheck ScreenshotReview::uploadProblems(const std::string& path, const std::string& locale,
                                                               const std::set<std::string>& knownEllipses,
                                                               const Readers& readers) {
    const std::string key = uploadCacheKey(path, locale, knownEllipses.size());
    if (auto cached = ProblemCache::shared().find(key)) return {true, std::move(*cached)};
    std::vector<std::string> kept;
    try {
        // A language no recognition reads fails every check of the file; the image is not
        // decoded just to find that out again on every plan.
        readers.textRecognizer().checkLanguages(recognitionLanguages(locale));
        for (auto& problem : review(path, locale, std::nullopt, std::nullopt, std::nullopt, knownEllipses, readers).problems)
            if (blocksUpload(problem)) kept.push_back(std::move(problem));
    } catch (const std::exception& error) {
        // An image that wasn't read says nothing about its problems: not checked, and not kept.
        return {false, {}, error.what()};
    }
    ProblemCache::shared().keep(key, kept);
    return {true, std::move(kept)};
}

std::optional<ScreenshotReview::Fingerprint> ScreenshotReview::screenHash(const std::string& path, bool skipTop) {
    const int tenths = skipTop ? 3 : 0;
    const auto thumbnail = GrayThumbnail::of(path, 17, 16, [tenths](int height) {
        return std::pair{height * tenths / 10, (10 - tenths) * height / 10};
    });
    if (!thumbnail) return std::nullopt;
    Fingerprint fingerprint;
    fingerprint.reserve(256);
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            fingerprint.push_back(thumbnail->at(column + 1, row) < thumbnail->at(column, row));
    return fingerprint;
}

bool ScreenshotReview::sameScreen(const Fingerprint& first, const Fingerprint& second) {
    int differing = 0;
    for (size_t at = 0; at < first.size() && at < second.size(); ++at)
        if (first[at] != second[at]) ++differing;
    return differing < 7;
}

ScreenshotReview ScreenshotReview::unreadable(const std::string& path, const std::string& error) {
    return {path, 0, 0, {}, std::nullopt, std::nullopt,
            {"Lumo couldn't read this image (" + error +
             "). Check it's a valid PNG or JPEG; if every image fails, restart Lumo's MCP server."}};
}

ScreenshotReview ScreenshotReview::adding(ScreenshotReview review, const std::vector<std::string>& more) {
    review.problems.insert(review.problems.end(), more.begin(), more.end());
    return review;
}

} // namespace lumo
