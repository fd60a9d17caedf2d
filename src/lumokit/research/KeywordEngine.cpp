#include "research/KeywordEngine.h"

#include "base/Text.h"
#include "base/TextMatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace lumo {

namespace {

constexpr std::size_t topCount = 10;

std::optional<std::size_t> firstPosition(const std::vector<int64_t>& ids, int64_t id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return std::nullopt;
    return static_cast<std::size_t>(found - ids.begin());
}

std::map<std::string, int64_t> rivalRanksIn(const std::vector<int64_t>& ids,
                                            const std::vector<int64_t>& rivals) {
    std::map<std::string, int64_t> ranks;
    for (const int64_t rival : rivals)
        if (const auto position = firstPosition(ids, rival))
            ranks[std::to_string(rival)] = int64_t(*position) + 1;
    return ranks;
}

std::vector<KeywordCheck::TopApp> topAppsOf(const std::vector<int64_t>& topIDs,
                                            const std::vector<StoreApp>& apps, std::string_view term) {
    std::unordered_map<int64_t, const StoreApp*> byID;
    for (const StoreApp& app : apps)
        byID.emplace(app.id, &app);
    std::vector<KeywordCheck::TopApp> top;
    for (const int64_t id : topIDs) {
        const auto found = byID.find(id);
        if (found == byID.end()) continue;
        const StoreApp& app = *found->second;
        top.push_back(
            {app.id, app.name, app.ratings, TextMatch::contains(app.name, term), app.rating, app.seller});
    }
    return top;
}

// The characters a user types to reach the prefix; kana, ideographs and Hangul take longer to enter.
double typedLength(std::string_view prefix) {
    double length = 0;
    for (const std::string_view character : Text::characters(prefix))
        length += KeywordEngine::isCJK(character) ? 2.5 : 1;
    return length;
}

} // namespace

KeywordEngine::KeywordEngine(std::shared_ptr<PublicStore> store, const Clock& clock)
    : store_(std::move(store)), clock_(&clock) {
    if (!store_) throw std::invalid_argument("KeywordEngine needs a public store.");
}

KeywordCheck KeywordEngine::check(std::string_view term, std::string_view country,
                                  std::optional<int64_t> appID, const std::vector<int64_t>& rivals,
                                  SearchDevice device, std::stop_token stop) const {
    const std::vector<int64_t> ids = store_->search(term, country, device, stop);
    KeywordCheck check;
    check.term = term;
    check.country = country;
    if (!rivals.empty()) check.rivalRanks = rivalRanksIn(ids, rivals);
    if (appID)
        if (const auto position = firstPosition(ids, *appID)) check.rank = int64_t(*position) + 1;
    check.resultCount = int64_t(ids.size());

    const std::vector<int64_t> topIDs(ids.begin(),
                                      ids.begin() + std::ptrdiff_t(std::min(ids.size(), topCount)));
    const std::vector<StoreApp> apps = store_->lookup(topIDs, country, stop);
    check.popularity = hintPopularity(term, country, stop);
    check.checkedAt = clock_->now();
    check.difficulty = difficulty(apps, term, check.resultCount);
    check.topApps = topAppsOf(topIDs, apps, term);
    return check;
}

SearchDevice KeywordEngine::searchDevice(std::optional<int64_t> appID, std::string_view country,
                                         std::stop_token stop) const {
    if (!appID) return SearchDevice::iphone;
    try {
        const std::vector<StoreApp> apps = store_->lookup({*appID}, country, stop);
        return apps.empty() ? SearchDevice::iphone : apps.front().searchDevice();
    } catch (const std::exception&) {
        // Not knowing the app's devices is no reason to stop a check; the iPhone results are the default.
        if (stop.stop_requested()) throw;
        return SearchDevice::iphone;
    }
}

int64_t KeywordEngine::hintPopularity(std::string_view term, std::string_view country,
                                      std::stop_token stop) const {
    const std::size_t length = Text::graphemeCount(term);
    if (length == 0) return 0;
    const std::string target = TextMatch::looseFold(term);

    // Each prefix length is asked at most once per estimate.
    std::map<std::size_t, std::optional<HintMatch>> matches;
    const auto matchFor = [&](std::size_t prefixLength) {
        if (const auto known = matches.find(prefixLength); known != matches.end()) return known->second;
        const auto hints = store_->hints(Text::graphemePrefix(term, prefixLength), country, stop);
        return matches[prefixLength] = matchHint(target, hints);
    };

    const std::optional<HintMatch> whole = matchFor(length);
    if (!whole) return 5;
    std::size_t bestLength = length;
    HintMatch best = *whole;
    for (std::size_t low = 1, high = length; low < high;) {
        const std::size_t middle = (low + high) / 2;
        if (const auto match = matchFor(middle)) {
            high = middle;
            bestLength = middle;
            best = *match;
        } else {
            low = middle + 1;
        }
    }
    const int64_t score = popularityScore(best.position, typedLength(Text::graphemePrefix(term, bestLength)));
    return best.exact ? score : std::max<int64_t>(10, score - 8);
}

std::optional<KeywordEngine::HintMatch> KeywordEngine::matchHint(std::string_view foldedTerm,
                                                                 const std::vector<std::string>& hints) {
    std::vector<std::string> folded;
    folded.reserve(hints.size());
    for (const std::string& hint : hints)
        folded.push_back(TextMatch::looseFold(hint));
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (folded[i] == foldedTerm) return HintMatch{int64_t(i), true};
    // A hint that merely continues the word ("photos" for "photo") is no match.
    static constexpr std::string_view endings[] = {" ", "\u30FB", ":", " -", "\uFF1A"};
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const std::string_view hint = folded[i];
        if (!hint.starts_with(foldedTerm)) continue;
        const std::string_view rest = hint.substr(foldedTerm.size());
        for (const std::string_view ending : endings)
            if (rest.starts_with(ending)) return HintMatch{int64_t(i), false};
    }
    return std::nullopt;
}

int64_t KeywordEngine::popularityScore(int64_t position, double typedLength) {
    const double x = 100 - 9 * (std::max(typedLength, 1.0) - 1) - 3 * double(position);
    if (x < 10) return 10;
    return std::llround(std::min(x, 100.0));
}

int64_t KeywordEngine::difficulty(const std::vector<StoreApp>& apps, std::string_view term,
                                  int64_t resultCount) {
    if (apps.empty()) return 0;
    double strength = 0;
    double naming = 0;
    for (const StoreApp& app : apps) {
        strength += std::log10(double(std::max<int64_t>(app.ratings, 0)) + 1) / 5.5;
        if (TextMatch::contains(app.name, term)) naming += 1;
    }
    const double count = double(apps.size());
    strength /= count;
    const double share = naming / count;
    const double raw = 100 * (0.2 * share + 0.65 * std::min(strength, 1.0) +
                              0.15 * std::min(double(resultCount) / 200, 1.0));
    if (raw < 0) return 0;
    return std::llround(std::min(raw, 100.0));
}

bool KeywordEngine::isCJK(std::string_view character) {
    const std::u32string scalars = Text::scalars(character);
    return std::any_of(scalars.begin(), scalars.end(), [](char32_t c) {
        return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF);
    });
}

} // namespace lumo
