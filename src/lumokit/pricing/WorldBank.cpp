/*
 * Joins two World Bank indicators, price parity and exchange rate, into one price level per
 * country and caches the result in the store. levels tries the cache first and otherwise calls
 * fetch, where an IndicatorPair requests both indicators at the same time and matches them by
 * country code. indicator makes one request and reads its answer, while encode and decode convert
 * between levels and the cached text. A LumoError from the cache costs no more than a new fetch,
 * but a failed fetch reaches the caller.
 */
#include "pricing/WorldBank.h"

#include "base/Clock.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/RecordJSON.h"
#include "base/URLBuilder.h"
#include "store/LumoStore.h"

#include <exception>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

namespace lumo {

namespace {

constexpr const char* levelsKey = "priceLevels";
constexpr const char* levelsAtKey = "priceLevelsAt";

std::optional<WorldBank::Levels> cachedLevels(LumoStore& store, double now) {
    try {
        const std::optional<std::string> at = store.setting(levelsAtKey);
        const std::optional<double> fetchedAt = at ? NumberText::parseDecimal(*at) : std::nullopt;
        // A missing or unreadable time counts as expired, and so does an age of exactly
        // cacheLifetime. The levels text is read only once the time has passed this test.
        if (!fetchedAt || now - *fetchedAt >= WorldBank::cacheLifetime) return std::nullopt;
        const std::optional<std::string> text = store.setting(levelsKey);
        return text ? WorldBank::decode(*text) : std::nullopt;
    } catch (const LumoError&) {
        return std::nullopt; // an unreadable cache is fetched anew
    }
}

// Reads the exchange rates on a thread of their own while the price parities are read and awaited
// first. Only the parities' failure stops the other request, so when both fail theirs is the one
// reported, whichever came first; an exchange-rate failure is reported once the parities came.
class IndicatorPair {
public:
    // Each request has its own stop source so that one can be cancelled without the other; the two
    // callbacks pass a stop from outside on to both.
    explicit IndicatorPair(std::stop_token outer)
        : forwardPPP_(outer, [this] { pppStop_.request_stop(); }),
          forwardFX_(outer, [this] { fxStop_.request_stop(); }) {}

    WorldBank::Levels run(HTTPClient& http, std::string_view base) {
        WorldBank::Values ppp, fx;
        std::exception_ptr fxFailure;
        // An exception that leaves a thread's function ends the program, so it is caught here and
        // carried to the calling thread in fxFailure.
        std::jthread fxThread([&] {
            try {
                fx = WorldBank::indicator(WorldBank::fxIndicator, http, base, fxStop_.get_token());
            } catch (...) {
                fxFailure = std::current_exception();
            }
        });
        try {
            ppp = WorldBank::indicator(WorldBank::pppIndicator, http, base, pppStop_.get_token());
        } catch (...) {
            // Without this stop, the join below would hold back the parities' failure until the
            // exchange-rate request ended by itself.
            fxStop_.request_stop();
            fxThread.join();
            throw;
        }
        // No lock guards fx and fxFailure, so the thread must have ended before they are read.
        fxThread.join();
        if (fxFailure) std::rethrow_exception(fxFailure);
        WorldBank::Levels levels;
        for (const auto& [code, value] : ppp) {
            const auto rate = fx.find(code);
            // Only codes present in both answers become levels; a country with a parity but no
            // exchange rate is dropped. The date kept in the level is that of the parity.
            if (rate == fx.end() || !PriceLevel::isUsable(value.first, rate->second.first)) continue;
            levels.emplace(code, PriceLevel{code, value.first, rate->second.first, value.second});
        }
        return levels;
    }

private:
    // The sources must be declared before the callbacks. A stop_callback runs at once, inside its
    // constructor, when the outer token is already stopped, and it then uses these members; the
    // reverse order of destruction also keeps them alive until the callbacks are gone.
    std::stop_source pppStop_, fxStop_;
    std::stop_callback<std::function<void()>> forwardPPP_, forwardFX_;
};

// The entries of the answer's second element: [paging, [entry, ...]].
const nlohmann::json& indicatorEntries(const nlohmann::json& answer, std::string_view id) {
    if (!answer.is_array() || answer.size() < 2 || !answer[1].is_array())
        throw LumoError::badData("World Bank " + std::string(id));
    for (const nlohmann::json& entry : answer[1])
        if (!entry.is_object()) throw LumoError::badData("World Bank " + std::string(id));
    return answer[1];
}

} // namespace

WorldBank::Values WorldBank::indicator(std::string_view id, HTTPClient& http, std::string_view base,
                                       std::stop_token stop) {
    HTTPRequest request;
    // The paging element of the answer is not read and no second page is requested, so per_page
    // has to be larger than the number of entries.
    request.url = URLBuilder(base)
                      .path("v2")
                      .path("country")
                      .path("all")
                      .path("indicator")
                      .path(id)
                      .query("format", "json")
                      .query("mrnev", "1")
                      .query("per_page", "400")
                      .build();
    request.setTimeouts(std::chrono::seconds(60), std::chrono::seconds(60), std::chrono::seconds(60));
    request.maxResponseBytes = maxAnswerBytes;
    const HTTPResponse response = http.send(request, std::move(stop));
    if (response.status != 200) throw LumoError::badData("World Bank " + std::string(id));
    // The parser's own words name offsets and internals; the reader needs the what and the next step.
    const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.is_discarded())
        throw LumoError::badData(
            "World Bank " + std::string(id) +
            " sent an answer that is not JSON, so no price levels were read. Try again later.");
    Values values;
    for (const nlohmann::json& entry : indicatorEntries(answer, id)) {
        const auto code = entry.find("countryiso3code");
        const auto value = entry.find("value");
        // An entry without a three-letter code or a numeric value is passed over, not treated as a
        // failure; only a wrong overall shape throws.
        if (code == entry.end() || !code->is_string() || code->get_ref<const std::string&>().size() != 3) continue;
        if (value == entry.end() || !value->is_number()) continue;
        const auto date = entry.find("date");
        // A code that appears twice keeps its later entry, and a missing date becomes an empty
        // text.
        values[code->get<std::string>()] = {value->get<double>(),
                                            date != entry.end() && date->is_string() ? date->get<std::string>() : ""};
    }
    return values;
}

WorldBank::Levels WorldBank::fetch(HTTPClient& http, std::string_view base, std::stop_token stop) {
    IndicatorPair pair(std::move(stop));
    return pair.run(http, base);
}

WorldBank::Levels WorldBank::levels(LumoStore& store, HTTPClient& http, const Clock& clock, std::string_view base,
                                    std::stop_token stop) {
    if (auto cached = cachedLevels(store, clock.now())) return std::move(*cached);
    Levels fetched = fetch(http, base, std::move(stop));
    try {
        // The levels go in before their time. If this write throws, the old time stays, so old
        // levels are never marked as fresh; the reverse order could do that.
        store.setSetting(levelsKey, encode(fetched));
        store.setSetting(levelsAtKey, NumberText::time(clock.now()));
    } catch (const LumoError&) {
        // The levels are good; the next call fetches again.
    }
    return fetched;
}

std::string WorldBank::encode(const Levels& levels) {
    // Starting from an object makes an empty map encode as {} and not as null, which decode would
    // turn down.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [code, level] : levels)
        json[code] = level.toJSON();
    return recordjson::compactText(json);
}

std::optional<WorldBank::Levels> WorldBank::decode(const std::string& text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Levels levels;
    // A LumoError from a single level rejects the whole text, so a partly readable cache is not
    // used.
    try {
        for (const auto& [code, value] : json.items())
            levels.emplace(code, PriceLevel::fromJSON(value));
    } catch (const LumoError&) {
        return std::nullopt;
    }
    return levels;
}

} // namespace lumo
