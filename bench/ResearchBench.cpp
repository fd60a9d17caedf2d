// Cost of the keyword research analyses the window and the agent tools run on every view: the audit
// of one app over 40 countries with 1,000 tracked keywords (with its advice and previous scores), and
// the local-word rule over a full keyword field in each of 30 languages.
#include "research/Auditor.h"
#include "research/LocalWords.h"
#include "store/Catalog.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace research_bench {

using namespace lumo;

// Builds made-up keyword histories and store listings in memory, then times Auditor and LocalWords
// on them with no store or server involved. The path runs from countries and check into app, whose
// result the two audit benchmarks build once and then only read. Values come from arithmetic on
// the keyword's index and the week, not from a random generator, so the input stays the same as
// long as the catalog does.
constexpr int countryCount = 40;
constexpr int keywordCount = 1000;

const std::vector<std::string> words = {"sleep", "sounds", "rain",  "noise", "white", "calm",
                                        "night", "dream",  "alarm", "timer", "baby",  "focus",
                                        "relax", "storm",  "ocean", "fan"};

std::vector<std::string> countries() {
    std::vector<std::string> codes;
    for (const Storefront& storefront : Catalog::storefronts())
        if (storefront.isSearchable() && codes.size() < countryCount) codes.push_back(*storefront.country);
    return codes;
}

// A larger week means an older check. The two figures after the result count depend on i alone, 17
// and 33 for i = 1, so over a keyword's history only the date and the rank change.
KeywordCheck check(const std::string& term, const std::string& country, int i, int week) {
    KeywordCheck made{term,
                      country,
                      1'700'000'000.0 - week * 7 * 86400.0,
                      std::nullopt,
                      200,
                      10 + (i * 7) % 80,
                      20 + (i * 13) % 70,
                      {},
                      std::nullopt};
    // Every third keyword is unranked in all its weeks. The others get 1 to 120, one place worse
    // for each week further back until it wraps: i = 1 ranks 12 in week 0 and 19 in week 7.
    if (i % 3 != 0) made.rank = 1 + (i * 11 + week) % 120;
    for (int app = 0; app < 10; ++app)
        made.topApps.push_back(
            {1000 + app, "Top App " + std::to_string(app), 5000, app % 2 == 0, 4.5, "Seller"});
    return made;
}

struct App {
    std::vector<KeywordStatus> statuses;
    std::vector<ListingText> listings;
};

App app() {
    App made;
    const auto codes = countries();
    for (int i = 0; i < keywordCount; ++i) {
        // Spreads the keywords evenly, 25 for each of 40 countries. The list must not be empty, as
        // the remainder by its size would then be undefined.
        const std::string& country = codes[i % codes.size()];
        TrackedKeyword keyword;
        keyword.id = i + 1;
        keyword.appID = "app";
        keyword.country = country;
        // The first word changes with each i and the second after every 16, so i = 16 gives "sleep
        // sounds". Terms repeat after 256 keywords, but with 40 countries the same term meets the
        // same country again only after 1,280, so no pair occurs twice among the 1,000.
        keyword.term = words[i % words.size()] + " " + words[(i / words.size()) % words.size()];
        keyword.idea = keyword.term;
        KeywordStatus status{keyword, std::nullopt, {}};
        // Week 0 goes in first, so recent runs from newest to oldest.
        for (int week = 0; week < 8; ++week)
            status.recent.push_back(check(keyword.term, country, i, week));
        made.statuses.push_back(std::move(status));
    }
    for (const std::string& country : codes) {
        ListingText listing;
        listing.locale = Catalog::storefront(country)->locale;
        // Countries can share a locale. Only the first one adds a listing, so there is at most one
        // per locale and there may be fewer listings than countries.
        if (std::any_of(made.listings.begin(), made.listings.end(),
                        [&](const ListingText& other) { return other.locale == listing.locale; }))
            continue;
        listing.name = "Sleep Sounds: Rain & Noise";
        listing.subtitle = "Calm night, better dreams";
        listing.keywords = "white noise,fan,ocean,storm,baby sleep,timer,alarm,relax,focus,dream journal,nap";
        made.listings.push_back(std::move(listing));
    }
    return made;
}

void AuditOneApp(benchmark::State& state) {
    const App data = app();
    for (auto _ : state) {
        auto summary = Auditor::summary(data.statuses, data.listings, "en-US", 1000);
        benchmark::DoNotOptimize(summary);
    }
    state.counters["countries"] = countryCount;
    state.counters["keywords"] = keywordCount;
}
BENCHMARK(AuditOneApp)->Unit(benchmark::kMillisecond);

void AuditOneAppWithAdviceAndPreviousScores(benchmark::State& state) {
    const App data = app();
    // Runs the summary of AuditOneApp on the same data plus two more analyses, so the difference
    // between the two benchmarks is what the advice and appSummary cost.
    for (auto _ : state) {
        auto summary = Auditor::summary(data.statuses, data.listings, "en-US", 1000);
        auto advice = Auditor::keywordAdvice(data.statuses, data.listings, "en-US");
        auto previous = Auditor::appSummary(data.statuses, data.listings, "en-US", 1000);
        benchmark::DoNotOptimize(summary);
        benchmark::DoNotOptimize(advice);
        benchmark::DoNotOptimize(previous);
    }
}
BENCHMARK(AuditOneAppWithAdviceAndPreviousScores)->Unit(benchmark::kMillisecond);

void LocalWordsKeywordFieldIn30Languages(benchmark::State& state) {
    const std::vector<std::string> languages = {"fr", "de", "nl", "es", "it", "pt", "sv", "da", "nb", "fi",
                                                "pl", "cs", "sk", "hu", "ro", "bg", "el", "hr", "sl", "et",
                                                "lv", "lt", "uk", "ru", "tr", "ja", "ko", "zh", "vi", "th"};
    // 100 characters: the field as an agent would propose it, mostly English to make every rule work.
    const std::vector<std::string> field = {"sleep tracker", "white noise", "rain sounds", "alarm clock",
                                            "baby monitor",  "nap timer",   "calm",        "dream journal",
                                            "réveil",        "snore"};
    // "sleep tracker", "white noise" and "snore" are also in the field, so some of its entries
    // match this set exactly and others do not.
    const std::set<std::string> english = {"sleep tracker", "white noise", "snore", "rain", "sleep aid"};
    const std::vector<std::string> names = {"Brand: Sleep Sounds", "Brand", "Zigbee", "MQTT"};
    // The key is the same text as the field's entry "calm", so the field holds one word that has
    // an exception.
    const std::map<std::string, LocalWords::Exception> exceptions = {
        {"calm", {"calm", LocalWords::Reason::searchedInEnglish, "Apple Ads shows popularity 40."}}};
    // One iteration goes through all 30 languages, so the time for one language is about a
    // thirtieth of the reported figure.
    for (auto _ : state)
        for (const std::string& language : languages) {
            auto flags = LocalWords::flags(field, language, english, names, exceptions);
            benchmark::DoNotOptimize(flags);
        }
    state.counters["languages"] = static_cast<double>(languages.size());
}
BENCHMARK(LocalWordsKeywordFieldIn30Languages)->Unit(benchmark::kMicrosecond);

} // namespace research_bench
