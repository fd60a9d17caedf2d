#include "fakes/FakeAppleAds.h"

#include "base/Base64.h"
#include "base/ParsedURL.h"
#include "base/Text.h"

#include <algorithm>

namespace lumo::testing {

namespace {

std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        const auto end = std::min(body.find('&', start), body.size());
        const std::string item = body.substr(start, end - start);
        const auto equals = item.find('=');
        if (equals != std::string::npos)
            fields[percentDecode(item.substr(0, equals))] = percentDecode(item.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

nlohmann::json decodedPart(const std::string& part) {
    const auto bytes = base64URLDecode(part);
    return bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
}

// The lower-cased values of the query's filter on `field`; none when it has no such filter.
std::optional<std::set<std::string>> filterValues(const nlohmann::json& query, const std::string& field) {
    for (const auto& filter : query.value("filters", nlohmann::json::array())) {
        if (filter.value("field", "") != field) continue;
        std::set<std::string> values;
        for (const auto& value : filter.value("value", nlohmann::json::array()))
            values.insert(Text::lowercased(value.get<std::string>()));
        return values;
    }
    return std::nullopt;
}

bool passes(const std::optional<std::set<std::string>>& filter, const nlohmann::json& row, const char* key) {
    return !filter || (row.contains(key) && row[key].is_string() &&
                       filter->count(Text::lowercased(row[key].get<std::string>())));
}

} // namespace

FakeAppleAds::FakeAppleAds(Key key) : key_(std::move(key)), verifier_(key_.publicPEM) {
    server_.on("POST", tokenPath, [this](const RecordedRequest& request) { return token(request); });
    for (const char* path : {aclsPath, popularityPath, suggestionsPath}) {
        const std::string method = path == std::string(aclsPath) ? "GET" : "POST";
        server_.on(method, path, [this, path](const RecordedRequest& request) { return api(path, request); });
    }
}

AppleAds::Endpoints FakeAppleAds::endpoints() const {
    return {server_.baseURL() + tokenPath, server_.baseURL() + "/v1"};
}

void FakeAppleAds::setTokenLifetime(std::optional<std::int64_t> seconds) {
    std::lock_guard lock(mutex_);
    lifetime_ = seconds;
}

void FakeAppleAds::answerTokenRequests(std::optional<FakeResponse> response) {
    std::lock_guard lock(mutex_);
    tokenAnswer_ = std::move(response);
}

std::vector<std::string> FakeAppleAds::issuedTokens() const {
    std::lock_guard lock(mutex_);
    return issued_;
}

void FakeAppleAds::revokeTokens() {
    std::lock_guard lock(mutex_);
    valid_.clear();
}

void FakeAppleAds::queue(const std::string& path, std::vector<FakeResponse> responses) {
    std::lock_guard lock(mutex_);
    for (auto& response : responses)
        queued_[path].push_back(std::move(response));
}

void FakeAppleAds::setAccounts(const std::vector<std::pair<std::int64_t, std::string>>& accounts) {
    std::lock_guard lock(mutex_);
    accounts_ = nlohmann::json::array();
    for (const auto& [id, name] : accounts)
        accounts_.push_back(
            {{"adAccount", {{"id", id}, {"name", name}}}, {"roles", {"API Account Read Only"}}});
}

void FakeAppleAds::addPopularityRow(nlohmann::json row) {
    std::lock_guard lock(mutex_);
    popularityRows_.push_back(std::move(row));
}

void FakeAppleAds::setSuggestionsFor(const std::string& term, nlohmann::json result,
                                     std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    FakeResponse answer = FakeResponse::json({{"result", std::move(result)}});
    answer.delay = delay;
    suggestionsFor_[term] = std::move(answer);
}

void FakeAppleAds::setSuggestions(nlohmann::json result) {
    std::lock_guard lock(mutex_);
    suggestions_ = std::move(result);
}

std::vector<RecordedRequest> FakeAppleAds::requests(const std::string& path) const {
    std::vector<RecordedRequest> matching;
    for (auto& request : server_.requests())
        if (request.path == path) matching.push_back(std::move(request));
    return matching;
}

std::vector<nlohmann::json> FakeAppleAds::bodies(const std::string& path) const {
    std::vector<nlohmann::json> bodies;
    for (const auto& request : requests(path))
        bodies.push_back(nlohmann::json::parse(request.body));
    return bodies;
}

std::vector<std::string> FakeAppleAds::problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}

FakeResponse FakeAppleAds::rows(const nlohmann::json& rows) {
    // With a charset the loopback server does not gzip the answer, which costs whole seconds for
    // the pages of thousands of rows these tests send.
    return status(200, {{"Content-Type", "application/json; charset=utf-8"}},
                  nlohmann::json{{"result", {{"rows", rows}}}}.dump());
}

FakeResponse FakeAppleAds::status(int status, HTTPHeaders headers, std::string body) {
    FakeResponse response;
    response.status = status;
    response.headers = std::move(headers);
    response.body = std::move(body);
    return response;
}

std::string FakeAppleAds::secretProblem(const std::string& secret) const {
    const auto parts = Text::split(secret, '.');
    if (parts.size() != 3) return "the client secret is not a JWT";
    const nlohmann::json header = decodedPart(parts[0]);
    const nlohmann::json claims = decodedPart(parts[1]);
    if (header != nlohmann::json{{"alg", "ES256"}, {"kid", key_.keyID}}) return "header " + header.dump();
    if (!claims.is_object() || claims.size() != 5 || claims.value("sub", "") != key_.clientID ||
        claims.value("iss", "") != key_.teamID || claims.value("aud", "") != AppleAds::identityOrigin ||
        !claims["iat"].is_number_integer() || !claims["exp"].is_number_integer() ||
        claims["exp"].get<std::int64_t>() != claims["iat"].get<std::int64_t>() + 3600)
        return "claims " + claims.dump();
    const auto signature = base64URLDecode(parts[2]);
    if (!signature || !verifier_.verify(parts[0] + "." + parts[1], *signature)) return "bad signature";
    return "";
}

FakeResponse FakeAppleAds::token(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    if (tokenAnswer_) return *tokenAnswer_;
    const auto fields = formFields(request.body);
    std::string problem;
    if (request.header("Content-Type") != "application/x-www-form-urlencoded")
        problem = "not a form";
    else if (fields.size() != 4 || fields.count("grant_type") == 0 ||
             fields.at("grant_type") != "client_credentials" || fields.count("scope") == 0 ||
             fields.at("scope") != "searchadsorg")
        problem = "form " + request.body;
    else if (fields.count("client_id") == 0 || fields.at("client_id") != key_.clientID)
        problem = "client id";
    else
        problem = secretProblem(fields.count("client_secret") ? fields.at("client_secret") : "");
    if (!problem.empty()) {
        problems_.push_back(problem);
        return FakeResponse::json({{"error", "invalid_client"}}, 400);
    }
    const std::string token = "token-" + std::to_string(issued_.size() + 1);
    issued_.push_back(token);
    valid_.insert(token);
    nlohmann::json answer = {{"access_token", token}, {"token_type", "Bearer"}, {"scope", "searchadsorg"}};
    if (lifetime_) answer["expires_in"] = *lifetime_;
    return FakeResponse::json(answer);
}

FakeResponse FakeAppleAds::api(const std::string& path, const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string authorization = request.header("Authorization").value_or("");
    const std::string bearer = authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : "";
    if (valid_.count(bearer) == 0)
        return FakeResponse::json(
            {{"error", {{"errors", nlohmann::json::array()}, {"message", "Invalid token"}}}}, 401);
    if (auto& queued = queued_[path]; !queued.empty()) {
        FakeResponse next = std::move(queued.front());
        queued.pop_front();
        return next;
    }
    return standing(path, request);
}

FakeResponse FakeAppleAds::standing(const std::string& path, const RecordedRequest& request) {
    if (path == aclsPath) return FakeResponse::json({{"result", {{"acls", accounts_}}}});
    const nlohmann::json query = nlohmann::json::parse(request.body, nullptr, false);
    if (query.is_discarded()) return FakeResponse::json({{"error", {{"message", "Bad JSON"}}}}, 400);
    if (path == suggestionsPath) {
        for (const std::string& term : filterValues(query, "terms").value_or(std::set<std::string>{}))
            if (const auto found = suggestionsFor_.find(term); found != suggestionsFor_.end())
                return found->second;
        return FakeResponse::json({{"result", suggestions_}});
    }
    return popularityPage(query);
}

FakeResponse FakeAppleAds::popularityPage(const nlohmann::json& query) {
    const auto countries = filterValues(query, "countryOrRegion");
    const auto terms = filterValues(query, "searchTerm");
    const auto genres = filterValues(query, "genre");
    nlohmann::json matching = nlohmann::json::array();
    for (const auto& row : popularityRows_)
        if (passes(countries, row, "countryOrRegion") && passes(terms, row, "searchTerm") &&
            passes(genres, row, "genre"))
            matching.push_back(row);
    const auto offset = query["pagination"].value("offset", std::size_t(0));
    const auto size = query["pagination"].value("pageSize", std::size_t(0));
    nlohmann::json page = nlohmann::json::array();
    for (std::size_t i = offset; i < matching.size() && i < offset + size; ++i)
        page.push_back(matching[i]);
    return rows(page);
}

} // namespace lumo::testing
