#pragma once

#include "store/PriceLevel.h"

#include <map>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

namespace lumo {

class Clock;
class HTTPClient;
class LumoStore;

// Price levels of every country from the World Bank's indicators API, kept 30 days in the global
// settings "priceLevels" and "priceLevelsAt".
struct WorldBank {
    WorldBank() = delete;

    using Levels = std::map<std::string, PriceLevel>;
    // Country code → (value, date text).
    using Values = std::map<std::string, std::pair<double, std::string>>;

    static constexpr const char* productionBase = "https://api.worldbank.org";
    static constexpr const char* pppIndicator = "PA.NUS.PRVT.PP";
    static constexpr const char* fxIndicator = "PA.NUS.FCRF";
    static constexpr double cacheLifetime = 2'592'000; // 30 days
    // A page of 400 countries is far smaller; anything longer is not the service's answer.
    static constexpr std::size_t maxAnswerBytes = 8 * 1024 * 1024;

    // The cached levels while under 30 days old, else freshly fetched and cached. A failed fetch is
    // thrown and leaves the cache as it was; a failure to write the cache is ignored.
    static Levels levels(LumoStore& store, HTTPClient& http, const Clock& clock,
                         std::string_view base = productionBase, std::stop_token stop = {});
    // Both indicators at once, joined: countries with a usable ppp and exchange rate. A failure of
    // the price parities cancels the exchange-rate request and is thrown, also when both fail.
    static Levels fetch(HTTPClient& http, std::string_view base = productionBase, std::stop_token stop = {});
    // One indicator's most recent non-empty value per three-letter code. A status other than 200 or
    // an answer of another shape throws LumoError::badData "World Bank <indicator>".
    static Values indicator(std::string_view id, HTTPClient& http, std::string_view base = productionBase,
                            std::stop_token stop = {});

    // The cache's texts, and back; none when the text is not a map of usable levels.
    static std::string encode(const Levels& levels);
    static std::optional<Levels> decode(const std::string& text);
};

} // namespace lumo
