#pragma once

#include "base/HTTPClient.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo::testing {

// One request as the fake server received it.
struct RecordedRequest {
    std::string method;
    std::string path;                              // decoded, without the query
    std::string target;                            // path and query exactly as sent, still percent-encoded
    std::multimap<std::string, std::string> query; // decoded names and values
    HTTPHeaders headers;
    std::string body;

    std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }
    // The first value of that query parameter.
    std::optional<std::string> queryValue(const std::string& name) const;
};

// A scripted answer.
struct FakeResponse {
    int status = 200;
    HTTPHeaders headers;
    std::string body;
    // Held back this long before answering; only for tests of timeouts and cancellation. Keep it
    // well above the client's timeout: release() and the server's destructor cut it short.
    std::chrono::milliseconds delay{0};

    static FakeResponse json(const nlohmann::json& body, int status = 200);
    // An answer of this status with no headers and no body.
    static FakeResponse empty(int status) {
        FakeResponse answer;
        answer.status = status;
        return answer;
    }
};

// A loopback HTTP server for client tests: it listens on 127.0.0.1 on a free port from the moment
// it is constructed, answers on its own threads and stops when destroyed.
//
//     FakeHTTPServer server;
//     server.on("GET", "/lookup", FakeResponse::json({{"resultCount", 0}}));
//     server.on("POST", "/v1/items", [](const RecordedRequest& request) {
//         return FakeResponse{201, {}, request.body};
//     });
//     PublicStore store(client, server.baseURL());
//     ...
//     EXPECT_EQ(server.lastRequest().queryValue("term"), "chess");
//
// Answers are chosen by method and exact path (query ignored); a later `on` for the same pair
// replaces the earlier one. A request nobody scripted gets 404 with a body naming it. Every
// request is recorded in arrival order, scripted or not.
class FakeHTTPServer {
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    FakeHTTPServer();
    ~FakeHTTPServer();
    FakeHTTPServer(const FakeHTTPServer&) = delete;
    FakeHTTPServer& operator=(const FakeHTTPServer&) = delete;

    // "http://127.0.0.1:<port>", without a trailing slash.
    std::string baseURL() const;
    int port() const;

    void on(const std::string& method, const std::string& path, FakeResponse response);
    // The handler runs on a server thread, once per request.
    void on(const std::string& method, const std::string& path, Handler handler);

    std::vector<RecordedRequest> requests() const;
    // The newest request; throws std::logic_error when none arrived.
    RecordedRequest lastRequest() const;
    // Waits until `count` requests have arrived in all; false when they did not within `patience`.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds patience = std::chrono::seconds(30)) const;
    // Answers every delayed answer now, and every later one without its delay.
    void release();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lumo::testing
