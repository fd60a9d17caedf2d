#include "fakes/FakeAppStore.h"

#include "base/CurlHTTPClient.h"

#include <sstream>

namespace lumo::testing {

namespace {

std::string escapeXML(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::vector<int64_t> idsOf(const std::string& list) {
    std::vector<int64_t> ids;
    std::stringstream stream(list);
    for (std::string id; std::getline(stream, id, ',');)
        ids.push_back(std::stoll(id));
    return ids;
}

FakeResponse plist(std::string body) {
    return FakeResponse{200, {{"Content-Type", "application/x-plist"}}, std::move(body)};
}

} // namespace

FakeAppStore::FakeAppStore() : client_(std::make_shared<CurlHTTPClient>()) {
    server_.on("GET", searchPath, [this](const RecordedRequest& request) {
        std::lock_guard lock(mutex_);
        const auto found = searches_.find(request.queryValue("term").value_or(""));
        return FakeResponse{200,
                            {{"Content-Type", "application/json; charset=utf-8"}},
                            searchAnswer(found == searches_.end() ? std::vector<int64_t>{} : found->second)};
    });
    server_.on("GET", hintsPath, [this](const RecordedRequest& request) {
        std::lock_guard lock(mutex_);
        const auto found = hints_.find(request.queryValue("term").value_or(""));
        return plist(hintsAnswer(found == hints_.end() ? std::vector<std::string>{} : found->second));
    });
    server_.on("GET", lookupPath, [this](const RecordedRequest& request) { return answerLookup(request); });
}

PublicStore::Hosts FakeAppStore::hosts() const {
    return PublicStore::Hosts{server_.baseURL(), server_.baseURL(), server_.baseURL()};
}

void FakeAppStore::setSearch(const std::string& term, std::vector<int64_t> ids) {
    std::lock_guard lock(mutex_);
    searches_[term] = std::move(ids);
}

void FakeAppStore::setHints(const std::string& prefix, std::vector<std::string> hints) {
    std::lock_guard lock(mutex_);
    hints_[prefix] = std::move(hints);
}

void FakeAppStore::addApp(nlohmann::json result) {
    const auto id = result.at("trackId").get<int64_t>();
    std::lock_guard lock(mutex_);
    apps_[id] = std::move(result);
}

void FakeAppStore::setDeveloper(int64_t artistID, std::vector<int64_t> appIDs) {
    std::lock_guard lock(mutex_);
    developers_[artistID] = std::move(appIDs);
}

void FakeAppStore::setPage(const std::string& country, int64_t id, std::string html, int status) {
    server_.on("GET", "/" + country + "/app/id" + std::to_string(id),
               FakeResponse{status, {{"Content-Type", "text/html; charset=utf-8"}}, std::move(html)});
}

FakeResponse FakeAppStore::answerLookup(const RecordedRequest& request) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> results;
    const std::vector<int64_t> ids = idsOf(request.queryValue("id").value_or(""));
    if (request.queryValue("entity") && ids.size() == 1) {
        if (const auto developer = developers_.find(ids.front()); developer != developers_.end()) {
            results.push_back(
                {{"wrapperType", "artist"}, {"artistId", ids.front()}, {"artistName", "Maker"}});
            for (const int64_t id : developer->second)
                results.push_back(apps_.at(id));
            return FakeResponse::json(nlohmann::json::parse(lookupAnswer(results)));
        }
    }
    // The service answers in an order of its own, not the order asked for.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        if (const auto found = apps_.find(*id); found != apps_.end()) results.push_back(found->second);
    return FakeResponse::json(nlohmann::json::parse(lookupAnswer(results)));
}

std::vector<RecordedRequest> FakeAppStore::requests(const std::string& path) const {
    std::vector<RecordedRequest> matching;
    for (auto& request : server_.requests())
        if (request.path == path) matching.push_back(std::move(request));
    return matching;
}

nlohmann::json FakeAppStore::app(int64_t id, const std::string& name, int64_t ratings,
                                 const std::string& seller) {
    nlohmann::json app = nlohmann::json::object();
    app["wrapperType"] = "software";
    app["kind"] = "software";
    app["trackId"] = id;
    app["trackName"] = name;
    app["sellerName"] = seller;
    app["artistId"] = 900000 + id % 1000;
    app["userRatingCount"] = ratings;
    app["supportedDevices"] = nlohmann::json::array({"iPhone15-iPhone15", "iPadPro11-iPadPro11"});
    return app;
}

std::string FakeAppStore::searchAnswer(const std::vector<int64_t>& ids) {
    nlohmann::json results = nlohmann::json::array();
    for (const int64_t id : ids)
        results.push_back({{"id", std::to_string(id)}, {"type", "software"}});
    return nlohmann::json{
        {"pageData", {{"bubbles", {{{"name", "software"}, {"results", std::move(results)}}}}}}}
        .dump();
}

std::string FakeAppStore::hintsAnswer(const std::vector<std::string>& hints) {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n<dict>\n  <key>hints</key>\n  <array>\n";
    for (std::size_t i = 0; i < hints.size(); ++i)
        body += "    <dict>\n      <key>priority</key><integer>" + std::to_string(i) +
                "</integer>\n      <key>term</key><string>" + escapeXML(hints[i]) +
                "</string>\n    </dict>\n";
    return body + "  </array>\n</dict>\n</plist>\n";
}

std::string FakeAppStore::lookupAnswer(const std::vector<nlohmann::json>& results) {
    return nlohmann::json{{"resultCount", results.size()}, {"results", results}}.dump();
}

std::string FakeAppStore::page(const std::string& name, const std::string& subtitle) {
    return "<!DOCTYPE html><html><body><header><h1 class=\"product-header__title\">" + name +
           "</h1>\n<h2 class=\"product-header__subtitle\"></h2>\n"
           "<p class=\"subtitle product-header__subtitle\" dir=\"ltr\">\n  " +
           subtitle + "\n</p></header></body></html>";
}

} // namespace lumo::testing
