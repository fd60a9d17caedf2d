#pragma once

#include "base/Clock.h"
#include "base/HTTPClient.h"
#include "base/RateLimiter.h"
#include "research/SearchDevice.h"
#include "research/StoreApp.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The client of the public App Store's open endpoints (search, hints, lookup, app pages), which need
// no sign-in. Each store paces itself with two limiters: one for search and hints, one for lookups
// and app pages. Safe to call from many threads; no lock is held while a call waits or sends.
//
// Failures: LumoError for a refused country, a status the call does not accept, or an answer of the
// wrong shape; the HTTPClient's TransportError unchanged; an answer that is not JSON throws the JSON
// parser's own nlohmann::json::parse_error, and hints that are not a property list (XML or binary)
// a std::runtime_error with the parser's description.
class PublicStore {
public:
    // Where each endpoint lives (scheme and host, no trailing slash). Tests point these at a fake.
    struct Hosts {
        std::string search = "https://search.itunes.apple.com"; // search and hints
        std::string lookup = "https://itunes.apple.com";
        std::string web = "https://apps.apple.com"; // public app pages
    };

    // How fast one store may call; the program uses 40 and 18 a minute.
    struct Pacing {
        double searchPerMinute = 40;
        double lookupPerMinute = 18;
        Clock* clock = &SystemClock::shared();
        Sleeper* sleeper = &SystemSleeper::shared();
    };

    static constexpr std::size_t lookupBatchSize = 50;

    // The production hosts, 40 and 18 calls a minute, the system clock.
    explicit PublicStore(std::shared_ptr<HTTPClient> http);
    PublicStore(std::shared_ptr<HTTPClient> http, Hosts hosts, Pacing pacing);

    // The app ids the device's App Store shows for the term in the country, in result order (repeats
    // kept, no cap).
    std::vector<int64_t> search(std::string_view term, std::string_view country, SearchDevice device,
                                std::stop_token stop = {});
    // The search suggestions for the term, in the service's order.
    std::vector<std::string> hints(std::string_view term, std::string_view country,
                                   std::stop_token stop = {});
    // The apps of the ids, in the order of the ids; ids the service does not know have no entry.
    // Repeated ids are asked for once; one request per 50 ids, and any failed request fails it all.
    std::vector<StoreApp> lookup(const std::vector<int64_t>& ids, std::string_view country,
                                 std::stop_token stop = {});
    // The apps of that app's developer (up to 200), in the service's order; empty when the service
    // does not know the app.
    std::vector<StoreApp> developerApps(int64_t appID, std::string_view country, std::stop_token stop = {});
    // The subtitle on the app's public web page; none when the page is not there or shows none.
    std::optional<std::string> appPage(int64_t appID, std::string_view country, std::stop_token stop = {});

    // Readers of the answers' bodies.
    static std::vector<int64_t> readSearch(std::string_view body);
    static std::vector<std::string> readHints(std::string_view body);
    static std::vector<StoreApp> readLookup(std::string_view body);

private:
    // The storefront number of a searchable country; LumoError::notFound otherwise.
    static int64_t searchStorefront(std::string_view country);
    // The country's lower-case App Store code; LumoError::notFound when the catalog has no such country.
    static std::string lookupCountry(std::string_view country);

    HTTPResponse send(HTTPRequest request, RateLimiter& limiter, std::stop_token stop);
    std::vector<StoreApp> lookupBatch(const std::vector<int64_t>& batch, const std::string& country,
                                      std::stop_token stop);

    std::shared_ptr<HTTPClient> http_;
    Hosts hosts_;
    RateLimiter storeLimiter_;
    RateLimiter lookupLimiter_;
};

} // namespace lumo
