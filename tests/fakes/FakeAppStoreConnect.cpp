#include "fakes/FakeAppStoreConnect.h"

#include "base/Base64.h"
#include "base/Text.h"

namespace lumo::testing {

namespace {

} // namespace

FakeAppStoreConnect::FakeAppStoreConnect(Key key) : key_(std::move(key)), verifier_(key_.publicPEM) {}

std::string FakeAppStoreConnect::tokenProblem(const RecordedRequest& request) {
    const auto authorization = request.header("Authorization");
    if (!authorization || authorization->rfind("Bearer ", 0) != 0) return "no bearer token";
    const std::string token = authorization->substr(7);
    if (token.find_first_of("=+/") != std::string::npos) return "token is not base64url without padding";
    const auto parts = Text::split(token, '.');
    if (parts.size() != 3) return "token does not have three parts";
    const auto header = base64URLDecode(parts[0]);
    const auto claimsText = base64URLDecode(parts[1]);
    const auto signature = base64URLDecode(parts[2]);
    if (!header || !claimsText || !signature) return "a token part is not base64url";

    const std::string expectedHeader = R"({"alg":"ES256","kid":")" + key_.keyID + R"(","typ":"JWT"})";
    if (*header != expectedHeader) return "header " + *header;
    const nlohmann::json claims = nlohmann::json::parse(*claimsText, nullptr, false);
    if (!claims.is_object() || !claims["iat"].is_number_integer() || !claims["exp"].is_number_integer()) {
        return "claims " + *claimsText;
    }
    const long long issuedAt = claims["iat"].get<long long>();
    const std::string expectedClaims = R"({"aud":"appstoreconnect-v1","exp":)" +
                                       std::to_string(issuedAt + 600) + R"(,"iat":)" +
                                       std::to_string(issuedAt) + R"(,"iss":")" + key_.issuerID + R"("})";
    if (*claimsText != expectedClaims) return "claims " + *claimsText;
    if (signature->size() != 64) return "signature of " + std::to_string(signature->size()) + " bytes";
    if (!verifier_.verify(parts[0] + "." + parts[1], *signature)) return "signature does not verify";

    const std::lock_guard lock(mutex_);
    claims_.push_back(claims);
    return {};
}

void FakeAppStoreConnect::on(const std::string& method, const std::string& path, FakeResponse response) {
    on(method, path, [response = std::move(response)](const RecordedRequest&) { return response; });
}

void FakeAppStoreConnect::on(const std::string& method, const std::string& path,
                             FakeHTTPServer::Handler handler) {
    server_.on(method, path, [this, handler = std::move(handler)](const RecordedRequest& request) {
        const std::string problem = tokenProblem(request);
        if (problem.empty()) return handler(request);
        {
            const std::lock_guard lock(mutex_);
            problems_.push_back(request.method + " " + request.path + ": " + problem);
        }
        return errors(401, {{{"status", "401"},
                             {"code", "NOT_AUTHORIZED"},
                             {"title", "Authentication credentials are missing or invalid."},
                             {"detail", "Provide a properly configured and signed bearer token."}}});
    });
}

void FakeAppStoreConnect::document(const std::string& path, const nlohmann::json& document) {
    on("GET", path, FakeResponse::json(document));
}

void FakeAppStoreConnect::list(const std::string& path, std::vector<nlohmann::json> resources,
                               std::size_t pageSize) {
    on("GET", path, [this, path, resources = std::move(resources), pageSize](const RecordedRequest& request) {
        const std::size_t page = std::stoul(request.queryValue("cursor").value_or("0"));
        const std::size_t first = page * pageSize;
        nlohmann::json data = nlohmann::json::array();
        for (std::size_t i = first; i < resources.size() && i < first + pageSize; ++i)
            data.push_back(resources[i]);
        nlohmann::json document = {{"data", data}, {"links", {{"self", baseURL() + request.target}}}};
        if (first + pageSize < resources.size()) {
            document["links"]["next"] = baseURL() + path + "?cursor=" + std::to_string(page + 1);
        }
        return FakeResponse::json(document);
    });
}

void FakeAppStoreConnect::salesReport(const std::string& vendor, const std::string& day,
                                      FakeResponse response) {
    {
        const std::lock_guard lock(mutex_);
        salesReports_[vendor + "|" + day] = std::move(response);
    }
    on("GET", "/v1/salesReports", [this](const RecordedRequest& request) {
        const std::string key = request.queryValue("filter[vendorNumber]").value_or("") + "|" +
                                request.queryValue("filter[reportDate]").value_or("");
        const std::lock_guard lock(mutex_);
        const auto found = salesReports_.find(key);
        if (found != salesReports_.end()) return found->second;
        return errors(404, {{{"status", "404"},
                             {"code", "NOT_FOUND"},
                             {"title", "The report you requested is not available."}}});
    });
}

void FakeAppStoreConnect::analyticsRequests(const std::string& ascAppID,
                                            std::vector<nlohmann::json> requests) {
    list("/v1/apps/" + ascAppID + "/analyticsReportRequests", std::move(requests), 50);
}

void FakeAppStoreConnect::analyticsReports(const std::string& requestID,
                                           std::vector<nlohmann::json> reports) {
    list("/v1/analyticsReportRequests/" + requestID + "/reports", std::move(reports), 200);
}

void FakeAppStoreConnect::analyticsInstances(const std::string& reportID,
                                             std::vector<nlohmann::json> instances) {
    list("/v1/analyticsReports/" + reportID + "/instances", std::move(instances), 200);
}

void FakeAppStoreConnect::analyticsSegments(const std::string& instanceID,
                                            std::vector<nlohmann::json> segments) {
    list("/v1/analyticsReportInstances/" + instanceID + "/segments", std::move(segments), 200);
}

nlohmann::json FakeAppStoreConnect::analyticsRequest(const std::string& id, const std::string& accessType,
                                                     bool stopped) {
    return resource("analyticsReportRequests", id,
                    {{"accessType", accessType}, {"stoppedDueToInactivity", stopped}});
}

nlohmann::json FakeAppStoreConnect::segmentFile(const std::string& id, const std::string& path,
                                                FakeResponse body) {
    files_.on("GET", path, std::move(body));
    return resource("analyticsReportSegments", id, {{"url", files_.baseURL() + path + "?sig=abc"}});
}

void FakeAppStoreConnect::acceptEdit(const std::string& method, const std::string& path) {
    on(method, path, [method](const RecordedRequest& request) {
        nlohmann::json document = nlohmann::json::parse(request.body, nullptr, false);
        if (!document.is_object() || !document["data"].is_object()) return FakeResponse::empty(400);
        if (method != "POST") return FakeResponse::json(document);
        document["data"]["id"] = "new-" + std::to_string(request.body.size());
        return FakeResponse::json(document, 201);
    });
}

FakeResponse FakeAppStoreConnect::refusal(int status, const std::string& code, const std::string& detail) {
    return errors(status, {{{"status", std::to_string(status)}, {"code", code}, {"detail", detail}}});
}

std::vector<std::string> FakeAppStoreConnect::tokenProblems() const {
    const std::lock_guard lock(mutex_);
    return problems_;
}

std::vector<nlohmann::json> FakeAppStoreConnect::acceptedClaims() const {
    const std::lock_guard lock(mutex_);
    return claims_;
}

nlohmann::json FakeAppStoreConnect::resource(const std::string& type, const std::string& id,
                                             nlohmann::json attributes) {
    return {{"type", type}, {"id", id}, {"attributes", std::move(attributes)}};
}

FakeResponse FakeAppStoreConnect::errors(int status, nlohmann::json errorItems) {
    return FakeResponse::json({{"errors", std::move(errorItems)}}, status);
}

} // namespace lumo::testing
