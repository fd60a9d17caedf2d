#include "fakes/FakeHTTPServer.h"

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace lumo::testing {

std::optional<std::string> RecordedRequest::queryValue(const std::string& name) const {
    const auto found = query.find(name);
    return found == query.end() ? std::nullopt : std::optional(found->second);
}

FakeResponse FakeResponse::json(const nlohmann::json& body, int status) {
    // With a charset the server library leaves the body uncompressed; gzipping every answer only
    // slowed the tests down.
    return FakeResponse{status, {{"Content-Type", "application/json; charset=utf-8"}}, body.dump()};
}

namespace {

// The server library listens with a backlog of 5. A burst of parallel connections beyond that has
// its handshake dropped and retried a second later, so the queue is widened once bound.
class LoopbackServer : public httplib::Server {
public:
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

// The server library files the peer's addresses among the headers; they were never sent.
bool isPeerAddress(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

RecordedRequest record(const httplib::Request& request) {
    RecordedRequest recorded{request.method, request.path, request.target, {}, {}, request.body};
    recorded.query.insert(request.params.begin(), request.params.end());
    for (const auto& [name, value] : request.headers)
        if (!isPeerAddress(name)) recorded.headers.emplace_back(name, value);
    return recorded;
}

} // namespace

class FakeHTTPServer::Impl {
public:
    Impl() {
        const httplib::Server::Handler handler = [this](const httplib::Request& request,
                                                        httplib::Response& response) {
            respond(request, response);
        };
        server_.Get(".*", handler).Post(".*", handler).Put(".*", handler).Patch(".*", handler);
        server_.Delete(".*", handler).Options(".*", handler);
        // Headers and body go out in separate writes; without this each answer waits on a delayed ACK.
        server_.set_tcp_nodelay(true);
        // Each kept-alive connection holds a worker; leave room for several clients' pools at once.
        server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
        // One request per connection: a connection a process-wide client keeps open would otherwise
        // hold the server's stop for the whole keep-alive wait (5 s a test).
        server_.set_keep_alive_max_count(1);

        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("The fake HTTP server could not bind a loopback port.");
        server_.widenBacklog();
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            loopEnded_ = true;
        });
        // stop() is only heard once the accept loop runs; connections queue until then anyway.
        while (!server_.is_running() && !loopEnded_)
            std::this_thread::yield();
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }

    void on(const std::string& method, const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[{method, path}] = std::move(handler);
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    bool waitForRequests(std::size_t count, std::chrono::milliseconds patience) const {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, patience, [&] { return requests_.size() >= count; });
    }

    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }

private:
    void respond(const httplib::Request& request, httplib::Response& response) {
        const RecordedRequest recorded = record(request);
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(recorded);
            wake_.notify_all();
            if (const auto found = handlers_.find({request.method, request.path}); found != handlers_.end())
                handler = found->second;
        }
        const FakeResponse answer = handler ? handler(recorded) : unscripted(recorded);
        if (answer.delay.count() > 0 && !holdBack(answer.delay)) return;
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            response.set_header(name, value);
        response.body = answer.body;
    }

    static FakeResponse unscripted(const RecordedRequest& request) {
        return FakeResponse{404,
                            {{"Content-Type", "text/plain"}},
                            "No scripted answer for " + request.method + " " + request.path};
    }

    // Waits out the delay unless the test releases it or the server stops first; false when it
    // stopped.
    bool holdBack(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, delay, [this] { return stopping_ || released_; });
        return !stopping_;
    }

    LoopbackServer server_;
    std::thread thread_;
    std::atomic<bool> loopEnded_ = false;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    bool stopping_ = false;
    bool released_ = false;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<RecordedRequest> requests_;
};

FakeHTTPServer::FakeHTTPServer() : impl_(std::make_unique<Impl>()) {}

FakeHTTPServer::~FakeHTTPServer() = default;

std::string FakeHTTPServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port());
}

int FakeHTTPServer::port() const {
    return impl_->port();
}

void FakeHTTPServer::on(const std::string& method, const std::string& path, FakeResponse response) {
    on(method, path, [response = std::move(response)](const RecordedRequest&) { return response; });
}

void FakeHTTPServer::on(const std::string& method, const std::string& path, Handler handler) {
    impl_->on(method, path, std::move(handler));
}

std::vector<RecordedRequest> FakeHTTPServer::requests() const {
    return impl_->requests();
}

bool FakeHTTPServer::waitForRequests(std::size_t count, std::chrono::milliseconds patience) const {
    return impl_->waitForRequests(count, patience);
}

void FakeHTTPServer::release() {
    impl_->release();
}

RecordedRequest FakeHTTPServer::lastRequest() const {
    auto all = requests();
    if (all.empty()) throw std::logic_error("The fake HTTP server has received no request.");
    return std::move(all.back());
}

} // namespace lumo::testing
