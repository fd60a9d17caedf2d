/*
 * Sends requests to the App Store Connect API and reads its paged lists. Each call runs through
 * `send`, which resolves the path against the origin checked at construction, adds a bearer token
 * and turns a non-2xx status into an error. The paging methods sit on top: `all` collects what
 * `forEachPage` delivers, and that loop decodes one page at a time through `getDecoded` and
 * follows its next link. Links taken from answers pass the same origin check as the caller's first
 * path.
 */
#include "asc/AppStoreConnect.h"

#include "base/Clock.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"
#include "base/URLBuilder.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace lumo {

namespace {

// Runs the parsed origin's own text through `admits`, so a base that could never pass the later
// per-request check already fails in the constructor.
APIOrigin originOf(std::string_view base) {
    auto origin = APIOrigin::parse(base);
    if (!origin || !origin->admits(origin->text())) {
        throw std::invalid_argument(
            "The App Store Connect base URL must be https (or http on a loopback host).");
    }
    return std::move(*origin);
}

// Some App Store Connect lists take Apple many seconds to put together; no answer takes minutes.
constexpr std::chrono::seconds ascConnectTimeout{10};
constexpr std::chrono::seconds ascSilenceTimeout{60};
constexpr std::chrono::seconds ascTotalTimeout{120};

// Apple's error texts: each error's "detail", else its "title", joined with spaces.
std::string errorMessage(const std::string& body) {
    // With exceptions off, a malformed body parses to a discarded value, which is not an object,
    // so the caller still gets its HTTP error, just without text.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return {};
    const auto errors = json.find("errors");
    if (errors == json.end() || !errors->is_array()) return {};
    // One entry that isn't an object discards the texts of the whole list.
    if (!std::all_of(errors->begin(), errors->end(), [](const nlohmann::json& e) { return e.is_object(); })) {
        return {};
    }
    std::string message;
    for (const nlohmann::json& error : *errors) {
        const auto detail = error.find("detail");
        const auto title = error.find("title");
        // Entries with neither string are skipped: a detail "A", a title "B" and an empty object
        // give "A B".
        const nlohmann::json* text = detail != error.end() && detail->is_string() ? &*detail
                                     : title != error.end() && title->is_string() ? &*title
                                                                                  : nullptr;
        if (!text) continue;
        if (!message.empty()) message += ' ';
        message += text->get_ref<const std::string&>();
    }
    return message;
}

} // namespace

AppStoreConnect::AppStoreConnect(std::shared_ptr<ASCTokenSource> tokens, std::shared_ptr<HTTPClient> http,
                                 std::string_view base)
    : AppStoreConnect(std::move(tokens), std::move(http), base, SystemClock::shared()) {}

// The clock is kept by reference, so it must outlive the client.
AppStoreConnect::AppStoreConnect(std::shared_ptr<ASCTokenSource> tokens, std::shared_ptr<HTTPClient> http,
                                 std::string_view base, const Clock& clock)
    : tokens_(std::move(tokens)), http_(std::move(http)), origin_(originOf(base)), clock_(clock) {}

std::string AppStoreConnect::segment(std::string_view id) {
    // Percent-encoding leaves dots as they are, so "." and ".." would survive it and act as path
    // navigation.
    if (id.empty() || id == "." || id == "..") {
        throw LumoError::badData("\"" + std::string(id) + "\" isn't a valid App Store Connect id.");
    }
    return percentEncode(id);
}

std::string AppStoreConnect::resolvedURL(const std::string& path) const {
    if (path.rfind("http", 0) == 0) {
        if (!origin_.admits(path)) {
            throw LumoError::badData("App Store Connect pointed to " + path + ", which is not on " +
                                     origin_.text() + "; the request was not sent.");
        }
        return path;
    }
    // The path is appended directly to the origin's text; without the leading slash its first
    // characters would run on into the host or port.
    if (path.empty() || path.front() != '/') {
        throw LumoError::badData("\"" + path +
                                 "\" isn't an App Store Connect API path; the request was not sent.");
    }
    return origin_.text() + path;
}

std::string AppStoreConnect::send(const std::string& path, const std::string& method,
                                  const std::optional<std::string>& body, std::stop_token stop,
                                  std::size_t maxResponseBytes) {
    HTTPRequest request;
    request.url = resolvedURL(path);
    request.method = method;
    request.maxResponseBytes = maxResponseBytes;
    request.setTimeouts(ascConnectTimeout, ascSilenceTimeout, ascTotalTimeout);
    // The token is requested for each call at the current time, and `stop` is copied here because
    // the send below moves it.
    request.setHeader("Authorization", "Bearer " + tokens_->token(clock_.now(), stop));
    if (body) {
        request.body = *body;
        request.setHeader("Content-Type", "application/json");
    }
    HTTPResponse response = http_->send(request, std::move(stop));
    if (response.status >= 200 && response.status <= 299) return std::move(response.body);
    // This call still fails; dropping the token only affects later calls.
    if (response.status == 401) tokens_->invalidate();
    throw LumoError::http(response.status, errorMessage(response.body));
}

AppStoreConnect::Doc AppStoreConnect::getDecoded(const std::string& path, std::stop_token stop) {
    return Doc::decode(get(path, std::move(stop)));
}

std::vector<AppStoreConnect::Resource> AppStoreConnect::all(const std::string& path, std::stop_token stop) {
    std::vector<Resource> resources;
    forEachPage(
        path,
        [&](Doc&& doc) {
            // Keeps the order of the pages and drops their included resources. If a later page
            // fails, the exception discards what was gathered.
            for (Resource& resource : std::move(doc).resources())
                resources.push_back(std::move(resource));
        },
        std::move(stop));
    return resources;
}

void AppStoreConnect::forEachPage(const std::string& path, const std::function<void(Doc&&)>& page,
                                  std::stop_token stop) {
    // Holds resolved URLs, so a relative path and its absolute form count as the same page.
    std::set<std::string> visited{resolvedURL(path)};
    std::string current = path;
    for (int count = 1;; ++count) {
        Doc doc = getDecoded(current, stop);
        // Taken out first, because `doc` is moved into the callback on the next line.
        std::optional<std::string> next = doc.links ? std::move(doc.links->next) : std::nullopt;
        page(std::move(doc));
        if (!next) return;
        // Runs after the page was handed over, so a callback may have handled several pages before
        // this throws. A link off the origin also fails here.
        if (!visited.insert(resolvedURL(*next)).second) {
            throw LumoError::badData("App Store Connect sent the page link " + *next +
                                     " twice while listing " + path +
                                     "; the list was not read. Try again later.");
        }
        // A list of exactly 1000 pages succeeds, since the last has no next link; a link on page
        // 1000 throws before page 1001 is requested.
        if (count >= pageLimit) {
            throw LumoError::badData("App Store Connect kept paging past " + std::to_string(pageLimit) +
                                     " pages while listing " + path + "; the list was not read.");
        }
        current = std::move(*next);
    }
}

} // namespace lumo
