// CPU cost of reading public App Store answers and of one keyword check on canned answers, with the
// network and the limiters' waits taken out.
#include "base/Clock.h"
#include "base/HTTPClient.h"
#include "research/KeywordEngine.h"
#include "research/PublicStore.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace public_store_bench {

// Makes App Store answers in memory and times how PublicStore reads them, then times a whole
// KeywordEngine check over them. The builders supply both the bodies for the read benchmarks and
// the answers of CannedClient, which picks one by the request's URL. Search ids and lookup ids
// both count up from 1000, so the lookup's ten apps are the first ten of the search. NoWait
// replaces the sleeper, which leaves the processor work of a check.
nlohmann::json lookupResult(int64_t id) {
    nlohmann::json app = nlohmann::json::object();
    app["wrapperType"] = "software";
    app["kind"] = "software";
    app["trackId"] = id;
    app["trackName"] = "Photo Editor " + std::to_string(id);
    app["sellerName"] = "Maker Studio Ltd";
    app["artistName"] = "Maker Studio";
    app["artistId"] = 5000 + id;
    app["userRatingCount"] = 1000 + id * 37;
    app["averageUserRating"] = 4.61;
    app["version"] = "3.2." + std::to_string(id % 10);
    app["currentVersionReleaseDate"] = "2024-05-01T07:00:00Z";
    app["releaseDate"] = "2019-03-14T07:00:00Z";
    app["artworkUrl100"] = "https://is1-ssl.mzstatic.com/image/thumb/Purple/v4/ab/cd/ef/" +
                           std::to_string(id) + "/AppIcon.png/100x100bb.jpg";
    app["bundleId"] = "com.maker.photo" + std::to_string(id);
    app["price"] = 0.0;
    app["currency"] = "USD";
    // A braced list of plain strings becomes a JSON array; it would become an object only if each
    // item were a pair starting with a string.
    app["genres"] = {"Photo & Video", "Graphics & Design"};
    app["primaryGenreId"] = 6008;
    app["supportedDevices"] = {"iPhone5s-iPhone5s", "iPadAir-iPadAir", "iPhone15-iPhone15",
                               "iPadPro11-iPadPro11"};
    std::vector<std::string> shots;
    for (int i = 0; i < 6; ++i)
        shots.push_back("https://is1-ssl.mzstatic.com/image/thumb/Purple/v4/" + std::to_string(id) + "/" +
                        std::to_string(i) + "/392x696bb.jpg");
    app["screenshotUrls"] = shots;
    app["ipadScreenshotUrls"] = shots;
    // The two fillers make up more than half of each result's bytes, so they weigh on the parsing
    // time and on the bytes per second reported.
    app["description"] = std::string(2500, 'x');
    app["releaseNotes"] = std::string(400, 'y');
    return app;
}

std::string searchAnswer(int count) {
    nlohmann::json results = nlohmann::json::array();
    // The id is written as a string here, while the lookup's trackId is a number.
    for (int i = 0; i < count; ++i)
        results.push_back({{"id", std::to_string(1000 + i)}, {"type", "software"}, {"entity", "software"}});
    // The braces decide the shape: the extra pair around name and results makes bubbles an array
    // holding one object. With one pair fewer it would be the object itself.
    return nlohmann::json{{"pageData", {{"bubbles", {{{"name", "software"}, {"results", results}}}}}}}.dump();
}

std::string lookupAnswer(int first, int count) {
    nlohmann::json results = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        results.push_back(lookupResult(first + i));
    return nlohmann::json{{"resultCount", count}, {"results", results}}.dump();
}

std::string hintsAnswer(const std::vector<std::string>& hints) {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "<key>hints</key>\n<array>\n";
    for (std::size_t i = 0; i < hints.size(); ++i)
        body += "<dict><key>priority</key><integer>" + std::to_string(i) +
                "</integer><key>term</key><string>" + hints[i] +
                "</string><key>url</key><string>https://search.example/?q=" + std::to_string(i) +
                "</string></dict>\n";
    return body + "</array>\n</dict>\n</plist>\n";
}

// Answers from memory: the search, the lookup of the top ten, and hints that bring the term up from
// its sixth character on.
class CannedClient final : public lumo::HTTPClient {
public:
    lumo::HTTPResponse send(const lumo::HTTPRequest& request, std::stop_token) override {
        // The order of the tests matters only for the last case: whatever is neither a search nor
        // a lookup is answered as a hints request.
        if (request.url.find("/wa/search") != std::string::npos) return {200, {}, search_};
        if (request.url.find("/lookup") != std::string::npos) return {200, {}, lookup_};
        const std::size_t term = request.url.find("term=");
        // Counts what follows "term=", whose length is the 5, up to the end of the URL, so term
        // has to be the last parameter. The count is of characters as encoded: "photo" gives 5 and
        // gets the list without the term, while a space written as %20 adds three.
        const std::size_t typed = request.url.size() - term - 5;
        return {200, {}, typed >= 6 ? withTerm_ : withoutTerm_};
    }

private:
    // The answers are built with the client, before any timed loop, so a check pays only for
    // fetching and reading them.
    std::string search_ = searchAnswer(200);
    std::string lookup_ = lookupAnswer(1000, 10);
    std::string withTerm_ =
        hintsAnswer({"photo editor", "photo editor free", "photo editor pro", "photo collage", "photo",
                     "photos", "photo frame", "photo vault", "photo scanner", "photoshop"});
    // Has no "photo editor", so the term comes up only once enough of it has been typed.
    std::string withoutTerm_ =
        hintsAnswer({"photos", "phone", "photoshop", "photo collage", "phone case", "phonto", "photo vault",
                     "photo scanner", "photoroom", "phone cleaner"});
};

class NoWait final : public lumo::Sleeper {
public:
    // Returns at once, so a wait asked for by a limiter takes no time.
    void sleep(double, std::stop_token) override {}
};

void ReadSearch200(benchmark::State& state) {
    const std::string body = searchAnswer(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::PublicStore::readSearch(body));
    // Total bytes are the body's size times the iterations run, from which the library reports
    // bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(ReadSearch200)->Unit(benchmark::kMicrosecond);

void ReadLookup50(benchmark::State& state) {
    const std::string body = lookupAnswer(1000, 50);
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::PublicStore::readLookup(body));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(ReadLookup50)->Unit(benchmark::kMicrosecond);

// The lookup a check makes: its top ten.
void ReadLookup10(benchmark::State& state) {
    // A fifth of the results in ReadLookup50; the two together separate the cost per result from
    // the fixed cost of a read.
    const std::string body = lookupAnswer(1000, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::PublicStore::readLookup(body));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(ReadLookup10)->Unit(benchmark::kMicrosecond);

void KeywordCheckOnCannedAnswers(benchmark::State& state) {
    // Declared before the store because Pacing gets its bare address: it has to outlive the store
    // and the engine that use it, and locals are destroyed in reverse order.
    NoWait noWait;
    auto store = std::make_shared<lumo::PublicStore>(
        std::make_shared<CannedClient>(), lumo::PublicStore::Hosts{},
        lumo::PublicStore::Pacing{40, 18, &lumo::SystemClock::shared(), &noWait});
    const lumo::KeywordEngine engine(store);
    // Id 1150 is the 151st app of the canned search, and 1003 and 1190 are the 4th and the 191st,
    // so all three are found there. Of these only 1003 is also in the lookup, which holds 1000 to
    // 1009.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine.check("photo editor", "us", 1150, {1003, 1190}, lumo::SearchDevice::iphone));
}
BENCHMARK(KeywordCheckOnCannedAnswers)->Unit(benchmark::kMicrosecond);

} // namespace public_store_bench
