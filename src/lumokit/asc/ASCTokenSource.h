#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace lumo {

class Clock;
struct ASCCredentials;
struct VantorSyncClient;

// Hands out the bearer token of every App Store Connect request: from its cache while the cached
// token is valid, else fresh from the fetch it was built with. Safe to call from any thread; the
// fetch runs without the lock, so two callers that find no valid token may each fetch one.
class ASCTokenSource {
public:
    // Where the tokens come from.
    struct Kind {
        enum class Case { localKey, vantor };
        Case value;
        // The key's id for `localKey`; empty otherwise.
        std::string keyID;

        static Kind localKey(std::string keyID) { return Kind{Case::localKey, std::move(keyID)}; }
        static Kind vantor() { return Kind{Case::vantor, {}}; }
        bool operator==(const Kind&) const = default;
    };

    // What one fetch obtains. `expiry` is seconds since 1970.
    struct Fetched {
        std::string token;
        double expiry;
        std::optional<std::string> vendorID;
    };

    // Obtains a new token; may throw. Called from any thread; a stop request ends a fetch that waits
    // on the network.
    using Fetch = std::function<Fetched(std::stop_token)>;

    ASCTokenSource(Kind kind, Fetch fetch);

    // Tokens signed with a local API key: each valid for 600 s, handed out for 540 s.
    static std::shared_ptr<ASCTokenSource> localKey(const ASCCredentials& credentials, const Clock& clock);

    // Tokens issued by the web service for the member's workspace (ASCServiceTokens.cpp), handed
    // out until a minute before the expiry the service names.
    static std::shared_ptr<ASCTokenSource> service(VantorSyncClient client);

    // The cached token while its expiry is later than `now`, else a fresh one. The fetch's errors
    // pass unchanged and leave the cache as it was.
    std::string token(double now, std::stop_token stop = {});

    // Drops the cached token (after HTTP 401), so the next call fetches.
    void invalidate();

    const Kind& kind() const { return kind_; }

    // The sales-report vendor number last reported by a fetch.
    std::optional<std::string> vendorID() const;

private:
    struct Cached {
        std::string token;
        double expiry;
    };

    const Kind kind_;
    const Fetch fetch_;
    mutable std::mutex mutex_;
    std::optional<Cached> cached_;
    std::optional<std::string> vendorID_;
};

} // namespace lumo
