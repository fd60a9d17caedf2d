// The review's further questions about raw captures: the language a capture reads in, text cut by
// the screen's edge, how busy the screen is below a height, and a mostly empty screen.
#include "base/LanguageGuesser.h"
#include "base/Text.h"
#include "screenshots/GrayThumbnail.h"
#include "screenshots/ScreenshotReview.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lumo {

namespace {

// The answer for a script when its language is "ja" or "ko": itself when listed or nothing is.
std::optional<std::string> scriptLanguage(const std::string& language, const std::vector<std::string>& candidates) {
    if (candidates.empty() || std::find(candidates.begin(), candidates.end(), language) != candidates.end())
        return language;
    return std::nullopt;
}

std::optional<std::string> chineseLanguage(const std::vector<std::string>& candidates) {
    std::vector<std::string> chinese;
    for (const auto& candidate : candidates)
        if (candidate.starts_with("zh")) chinese.push_back(candidate);
    if (chinese.size() == 1) return chinese.front();
    if (chinese.empty() && !candidates.empty()) return std::nullopt;
    return "zh";
}

std::optional<std::string> latinLanguage(const std::vector<ScreenshotReview::Line>& lines,
                                         const std::vector<std::string>& candidates,
                                         const ScreenshotReview::Readers& readers) {
    std::vector<std::string> latin;
    for (const auto& candidate : candidates)
        if (candidate != "ja" && candidate != "ko" && !candidate.starts_with("zh")) latin.push_back(candidate);
    std::map<std::string, int> votes;
    int all = 0;
    for (const auto& line : lines) {
        if (ScreenshotReview::scriptCounts(line.text).latinWords < 2) continue;
        const auto guess = readers.languageGuesser().mostLikely(line.text, latin);
        if (!guess || guess->probability <= 0.8) continue;
        ++votes[guess->language];
        ++all;
    }
    if (votes.empty()) return std::nullopt;
    const auto most = std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    });
    if (most->second < 2 || most->second < 0.6 * all) return std::nullopt;
    return most->first;
}

} // namespace

std::optional<std::string> ScreenshotReview::detectLanguage(const std::vector<Line>& lines,
                                                            const std::vector<std::string>& candidates,
                                                            const Readers& readers) {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    const auto counts = scriptCounts(Text::joined(texts, " "));
    if (counts.kana >= 4) return scriptLanguage("ja", candidates);
    if (counts.hangul >= 4) return scriptLanguage("ko", candidates);
    if (counts.han >= 6) return chineseLanguage(candidates);
    if (counts.latinWords < 4) return std::nullopt;
    return latinLanguage(lines, candidates, readers);
}

std::optional<std::string> ScreenshotReview::edgeCutProblem(const std::vector<Line>& lines) {
    std::vector<double> heights;
    for (const auto& line : lines) heights.push_back(line.height);
    std::sort(heights.begin(), heights.end());
    const double median = heights.empty() ? 0 : heights[heights.size() / 2];
    for (const auto& line : lines) {
        if (Text::characters(Text::trimmedSpaces(line.text)).size() < 2) continue;
        double limit = 0;
        if (line.y <= 0.003 || line.y + line.height >= 0.995) limit = 0.8 * median;
        else if (line.y > 0.9 && line.y + line.height > 0.95) limit = 0.55 * median;
        else continue;
        if (line.height < limit)
            return "Text cut off at the " + std::string(line.y < 0.5 ? "top" : "bottom") +
                   " of the screen (read as \"" + line.text +
                   "\"). Capture it so the screen ends on whole lines: scroll a little, or let the content end above the edge.";
    }
    return std::nullopt;
}

std::optional<double> ScreenshotReview::busyShare(const std::string& path, double below) {
    const double fraction = std::clamp(std::isnan(below) ? 0.0 : below, 0.0, 0.95);
    const auto thumbnail = GrayThumbnail::of(path, 96, 48, [fraction](int height) {
        const int cut = static_cast<int>(std::round(height * fraction));
        return std::pair{cut, height - cut};
    });
    if (!thumbnail) return std::nullopt;
    int bins[32] = {};
    for (const unsigned char value : thumbnail->pixels) ++bins[value / 8];
    const int background = static_cast<int>(std::max_element(std::begin(bins), std::end(bins)) - std::begin(bins)) * 8 + 4;
    int busy = 0;
    for (int y = 0; y < thumbnail->height; ++y)
        for (int x = 0; x < thumbnail->width; ++x) {
            const int value = thumbnail->at(x, y);
            const bool calm = std::abs(value - background) <= 14 &&
                              (x + 1 == thumbnail->width || std::abs(value - thumbnail->at(x + 1, y)) <= 10);
            if (!calm) ++busy;
        }
    return static_cast<double>(busy) / static_cast<double>(thumbnail->pixels.size());
}

std::optional<std::string> ScreenshotReview::emptyScreenProblem(const std::vector<Line>& lines, const std::string& device,
                                                                std::optional<double> busyShare) {
    if (device.starts_with("watch") || lines.size() < 3) return std::nullopt;
    double contentBottom = 0;
    for (const auto& line : lines) contentBottom = std::max(contentBottom, line.y + line.height);
    const bool calm = !busyShare || std::isnan(*busyShare) || *busyShare < 0.2;
    if (contentBottom >= 0.5 || !calm) return std::nullopt;
    return "The screen is mostly empty: its content ends " + std::to_string(static_cast<int>(std::trunc(contentBottom * 100))) +
           "% of the way down. Add demo data so it looks lived-in, or pick a fuller screen.";
}

} // namespace lumo
