// Cost of asking Apple Ads for the popularity of 2,000 terms in one country: 20 requests of 100
// terms, their answers read and merged into one record per term. The answers come from memory, so
// the figure is the client's own work: building the queries, parsing, folding and merging.
#include "ads/AppleAds.h"
#include "ads/AppleAdsParse.h"
#include "asc/ES256Key.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace apple_ads_bench {

using nlohmann::json;

constexpr int termCount = 2000;
constexpr int batchSize = 100;

std::string termNumber(int i) {
    return "photo editor " + std::to_string(10000 + i);
}

// Two rows per term, as Apple may send for a term listed in two genres: the second one in capitals
// and with the higher figure, so every row is folded and half of them replace a record.
std::string answerFor(int firstTerm) {
    json rows = json::array();
    for (int i = firstTerm; i < firstTerm + batchSize; ++i) {
        rows.push_back({{"countryOrRegion", "US"},
                        {"searchTerm", termNumber(i)},
                        {"searchPopularity1to100", 30},
                        {"searchPopularity1to5", 2},
                        {"genre", "PHOTO_VIDEO"},
                        {"rankInGenre", i}});
        std::string loud = termNumber(i);
        for (char& c : loud)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        rows.push_back({{"countryOrRegion", "US"},
                        {"searchTerm", loud},
                        {"searchPopularity1to100", 45},
                        {"searchPopularity1to5", 3},
                        {"genre", "GAMES"},
                        {"rankInGenre", i + 1}});
    }
    return json{{"result", {{"rows", rows}}}}.dump();
}

// Answers the token request once, then the batches' answers in the order they are asked for.
class CannedApple final : public lumo::HTTPClient {
public:
    CannedApple() {
        for (int first = 0; first < termCount; first += batchSize)
            answers_.push_back(answerFor(first));
    }
    lumo::HTTPResponse send(const lumo::HTTPRequest& request, std::stop_token) override {
        if (request.url.find("/auth/oauth2/token") != std::string::npos)
            return {200, {}, R"({"access_token":"token","expires_in":86400})"};
        return {200, {}, answers_[next_++ % answers_.size()]};
    }

private:
    std::vector<std::string> answers_;
    std::atomic<std::size_t> next_ = 0;
};

void PopularityOf2000TermsInOneCountry(benchmark::State& state) {
    const lumo::AppleAdsCredentials credentials{
        "client", "team", "key", lumo::ES256Key::generate().privateKeyPEM(), 42, std::nullopt};
    lumo::AppleAds ads(credentials, std::make_shared<CannedApple>());
    std::vector<std::string> terms;
    for (int i = 0; i < termCount; ++i)
        terms.push_back(termNumber(i));
    for (auto _ : state) {
        const auto records = ads.popularity(terms, {"us"}, "2024-06-02", "2024-06-08");
        if (records.size() != termCount || records.front().popularity != 45)
            state.SkipWithError("wrong records");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * termCount);
}
BENCHMARK(PopularityOf2000TermsInOneCountry)->Unit(benchmark::kMillisecond);

// One full page of 5,000 rows read on its own.
void ReadOneFullPopularityPage(benchmark::State& state) {
    std::string page;
    {
        json rows = json::array();
        for (int i = 0; i < 5000; ++i)
            rows.push_back(
                {{"countryOrRegion", "US"}, {"searchTerm", termNumber(i)}, {"searchPopularity1to100", 30}});
        page = json{{"result", {{"rows", rows}}}}.dump();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::AppleAdsParse::popularity(page, "2024-06-02"));
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(ReadOneFullPopularityPage)->Unit(benchmark::kMillisecond);

} // namespace apple_ads_bench
