/*
 * Checks how price levels are fetched from the World Bank, joined and cached. Two indicators,
 * price parities and exchange rates, are requested side by side and joined by country code, and
 * the result is stored as a setting together with the time of the fetch. A failure must leave that
 * cache as it was. When both requests fail, the price parities' error is the one reported,
 * whichever ended first.
 */
#include "base/CurlHTTPClient.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "fakes/FakeWorldBank.h"
#include "pricing/WorldBank.h"
#include "store/StoreFixture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lumo::testing {
namespace {

using nlohmann::json;

class WorldBankTests : public StoreFixture {
protected:
    // ZZZ has a parity but no exchange rate and FRA the reverse, so neither can be joined. NUL has
    // no value, XX is not a three-letter code, and NEG is below zero even though its rate is fine.
    // DEU is given twice and the later 0.8 wins.
    void scriptLevels() {
        bank.values(WorldBank::pppIndicator,
                    {FakeWorldBank::entry("DEU", 0.75, "2023"), FakeWorldBank::entry("USA", 1.0, "2023"),
                     FakeWorldBank::entry("JPN", 100, "2022"), FakeWorldBank::entry("ZZZ", 5, "2023"),
                     FakeWorldBank::entry("NUL", std::nullopt, "2023"), FakeWorldBank::entry("", 1, "2023"),
                     FakeWorldBank::entry("XX", 1, "2023"), FakeWorldBank::entry("NEG", -1, "2023"),
                     FakeWorldBank::entry("WLD", 1.2, "2023"), FakeWorldBank::entry("DEU", 0.8, "2023")});
        bank.values(WorldBank::fxIndicator,
                    {FakeWorldBank::entry("DEU", 0.92, "2021"), FakeWorldBank::entry("USA", 1, "2023"),
                     FakeWorldBank::entry("JPN", 140, "2023"), FakeWorldBank::entry("NEG", 3, "2023"),
                     FakeWorldBank::entry("WLD", 1, "2023"), FakeWorldBank::entry("FRA", 0.92, "2023")});
    }

    // Goes through the cache: it reads the stored settings first and sends requests just when they
    // are missing, old or unreadable.
    WorldBank::Levels levels() { return WorldBank::levels(*store, http, clock, bank.baseURL()); }

    FakeWorldBank bank;
    CurlHTTPClient http;
};

TEST_F(WorldBankTests, JoinsBothIndicatorsAndCachesTheLevels) {
    scriptLevels();
    const WorldBank::Levels fetched = levels();
    // The year is the parity's, not the exchange rate's: DEU shows 2023 although its rate is from
    // 2021, and JPN shows 2022 although its rate is from 2023.
    EXPECT_EQ(fetched, (WorldBank::Levels{{"DEU", {"DEU", 0.8, 0.92, "2023"}},
                                          {"JPN", {"JPN", 100, 140, "2022"}},
                                          {"USA", {"USA", 1, 1, "2023"}},
                                          {"WLD", {"WLD", 1.2, 1, "2023"}}}));
    const RecordedRequest request = bank.requests().front();
    EXPECT_EQ(request.queryValue("format"), "json");
    EXPECT_EQ(request.queryValue("mrnev"), "1");
    EXPECT_EQ(request.queryValue("per_page"), "400");
    EXPECT_EQ(store->setting("priceLevelsAt"), NumberText::time(clock.now()));
    EXPECT_EQ(WorldBank::decode(*store->setting("priceLevels")), fetched);

    // Fresh for 30 days, also when written in the future; then fetched again.
    clock.advance(29 * day);
    EXPECT_EQ(levels(), fetched);
    store->setSetting("priceLevelsAt", NumberText::time(clock.now() + day));
    EXPECT_EQ(levels(), fetched);
    // One fetch costs two requests, one per indicator, so 2 means that neither read since then
    // went out.
    EXPECT_EQ(bank.requests().size(), 2u);
    // Exactly 30 days is already too old, so this read fetches again.
    store->setSetting("priceLevelsAt", NumberText::time(clock.now() - 30 * day));
    levels();
    EXPECT_EQ(bank.requests().size(), 4u);
    // A time that can't be read counts as no cache. The time is spoiled anew in each round because
    // a successful fetch writes a good one back.
    for (const char* stale : {"yesterday", ""}) {
        store->setSetting("priceLevelsAt", std::string(stale));
        levels();
    }
    // The time is made fresh so that the stored level alone can cause the next fetch.
    store->setSetting("priceLevelsAt", NumberText::time(clock.now()));
    store->setSetting("priceLevels", R"({"DEU":{"region":"DEU","ppp":0,"fx":1,"year":""}})");
    EXPECT_EQ(levels(), fetched) << "a cached level of 0 is refused and fetched anew";
    // Two requests for the first fetch, two for the 30-day-old time, four for the two unreadable
    // times and two for the refused level make 10.
    EXPECT_EQ(bank.requests().size(), 10u);
}

TEST_F(WorldBankTests, AFailedFetchLeavesTheCacheAlone) {
    // A time of 1 is long past, so a fetch is tried; both texts are easy to recognize if they are
    // still there afterwards.
    store->setSetting("priceLevels", "old");
    store->setSetting("priceLevelsAt", "1");
    // The parities succeed here, so half a result is at hand when the exchange rates fail, and it
    // must not be stored.
    bank.values(WorldBank::pppIndicator, {FakeWorldBank::entry("DEU", 0.75, "2023")});
    bank.answer(WorldBank::fxIndicator, FakeResponse::empty(503));
    try {
        levels();
        ADD_FAILURE() << "expected a failure";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "World Bank PA.NUS.FCRF");
    }
    EXPECT_EQ(store->setting("priceLevels"), "old");
    EXPECT_EQ(store->setting("priceLevelsAt"), "1");

    // A proper answer is an array whose second element lists the entries. These are no array, an
    // array that is too short, a second element that is not a list, and a list whose entry is not
    // an object.
    for (const json& shape : {json::object(), json::array({1}), json::array({1, 2}), json::array({1, {3}})}) {
        bank.answer(WorldBank::fxIndicator, FakeResponse::json(shape));
        EXPECT_THROW(WorldBank::indicator(WorldBank::fxIndicator, http, bank.baseURL()), LumoError) << shape;
    }
    // The status is 200, so the failure comes from reading the body and not from the HTTP code.
    bank.answer(WorldBank::fxIndicator, FakeResponse{200, {}, "<html>"});
    try {
        WorldBank::indicator(WorldBank::fxIndicator, http, bank.baseURL());
        ADD_FAILURE() << "expected a failure";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(),
                  "World Bank PA.NUS.FCRF sent an answer that is not JSON, so no price levels "
                  "were read. Try again later.")
            << "in words of its own, not the parser's";
    }
}

TEST_F(WorldBankTests, APriceParitiesFailureCancelsTheExchangeRateRequest) {
    // The answer is well formed and merely late, so the exchange rates would not fail by
    // themselves.
    FakeResponse slow = FakeResponse::json(json::array({json::object(), json::array()}));
    slow.delay = std::chrono::seconds(120);
    bank.answer(WorldBank::fxIndicator, slow);
    bank.answer(WorldBank::pppIndicator, FakeResponse::empty(500));
    const auto started = std::chrono::steady_clock::now();
    try {
        WorldBank::fetch(http, bank.baseURL());
        ADD_FAILURE() << "expected a failure";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "World Bank PA.NUS.PRVT.PP");
    }
    // The slow answer takes 120 seconds, so ending within 60 shows that the fetch did not wait for
    // it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    bank.server().release();
}

// The exchange rates fail at once; the price parities' request ends as cancelled when asked to stop,
// and otherwise fails with 503 once the exchange-rate request's thread has ended (seen through a
// thread-local guard), that is once that failure could have stopped it.
class ExchangeRatesFailFirst final : public HTTPClient {
public:
    HTTPResponse send(const HTTPRequest& request, std::stop_token stop) override {
        if (request.url.find(WorldBank::fxIndicator) != std::string::npos) {
            // Built when this thread first gets here and destroyed when the thread ends, which is
            // after send has returned and its caller has dealt with the 503.
            thread_local ThreadEnd end{*this};
            return HTTPResponse{503, {}, ""};
        }
        std::unique_lock lock(mutex_);
        // Ends when the other thread is gone, when a stop is requested, or after 10 seconds, so
        // the test can't hang if neither happens.
        changed_.wait_for(lock, stop, std::chrono::seconds(10), [this] { return fxThreadEnded_; });
        // Looked at after the wait, so a stop that arrives while waiting turns into a cancellation
        // and would show up as a different error in the test.
        if (stop.stop_requested()) throw TransportError("cancelled", true, false);
        return HTTPResponse{503, {}, ""};
    }

private:
    struct ThreadEnd {
        ExchangeRatesFailFirst& client;
        ~ThreadEnd() {
            // The flag is set under the mutex that the waiting thread checks it with, so the
            // wake-up can't be missed.
            std::lock_guard lock(client.mutex_);
            client.fxThreadEnded_ = true;
            client.changed_.notify_all();
        }
    };

    std::mutex mutex_;
    // The plain condition_variable has no wait that takes a stop token.
    std::condition_variable_any changed_;
    bool fxThreadEnded_ = false;
};

TEST_F(WorldBankTests, WhenBothIndicatorsFailThePriceParitiesFailureIsReported) {
    ExchangeRatesFailFirst failing;
    try {
        // The client above answers by itself and looks just for the indicator's name in the URL,
        // so nothing is sent to this address.
        WorldBank::fetch(failing, "http://127.0.0.1:9");
        ADD_FAILURE() << "expected a failure";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "World Bank PA.NUS.PRVT.PP")
            << "not the exchange rates' failure, nor a stop";
    }
}

} // namespace
} // namespace lumo::testing
