/*
 * Sends HTTP requests over libcurl, blocking the calling thread until the answer is complete or a
 * TransportError is thrown. send takes a transfer from a pool guarded by a mutex, or makes one,
 * and runs it outside the lock, so calls on several threads don't wait for each other. A run
 * resets the easy handle, builds the header lines, sets the options and then loops over curl's
 * multi interface, which leaves room for cancelling and for timeouts that curl doesn't keep. The
 * body reaches appendToBody piece by piece, while status and headers are read once the transfer is
 * done. Only a transfer whose run returned goes back to the pool.
 */
#include "platform/libcurl/LibcurlHTTPClient.h"

#include <algorithm>
#include <charconv>
#include <curl/curl.h>

namespace lumo {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Finished transfers kept for reuse; enough for the few clients that run side by side.
constexpr std::size_t maxIdleTransfers = 8;

constexpr const char* requestFailed = "The request failed.";

// One short sentence per kind of failure, as a person can act on it.
std::string failureSentence(CURLcode result) {
    // Codes without a sentence of their own, such as too many redirects, get the general one;
    // failure adds curl's own text as the detail.
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        return "Couldn't connect to the server.";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "The server couldn't be found.";
    case CURLE_OPERATION_TIMEDOUT:
        return "The request timed out.";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return "A secure connection to the server couldn't be made.";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR:
        return "The network connection was lost.";
    default:
        return requestFailed;
    }
}

// The static makes curl's global setup run once, even when several threads make their first client
// together. Its result is kept, so after a failed setup each later client throws as well.
void initializeCurlOnce() {
    static const CURLcode status = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (status != CURLE_OK) throw TransportError(requestFailed, false, false, curl_easy_strerror(status));
}

// The answer body as it arrives, up to an optional limit: kept in the response, or handed on.
struct BodySink {
    // Filled only when there is no handOn function; otherwise the response's body stays empty.
    std::string* body;
    std::size_t limit; // 0: none
    // Points into the request, which must outlive the transfer.
    const std::function<bool(std::string_view)>* handOn = nullptr;
    std::size_t received = 0;
    // Set before the callback ends the transfer, so that run can tell the two refusals from a
    // network failure.
    bool exceeded = false;
    bool refused = false;
};

// Curl's write callback, called once for each piece of the body. Returning a count other than the
// one offered makes curl stop with a write error.
size_t appendToBody(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<BodySink*>(target);
    // The piece that would cross the limit is dropped whole: with a limit of 10 and 8 bytes
    // received, a piece of 3 makes 11 and none of it is kept. A body of exactly the limit passes.
    if (sink->limit > 0 && sink->received + size * count > sink->limit) {
        sink->exceeded = true;
        return 0; // ends the transfer
    }
    sink->received += size * count;
    if (sink->handOn && *sink->handOn) {
        if (!(*sink->handOn)(std::string_view(data, size * count))) {
            sink->refused = true;
            return 0;
        }
    } else {
        sink->body->append(data, size * count);
    }
    return size * count;
}

// The length of 3 is given because the set holds a NUL, where a plain C string would end. A NUL in
// a header counts as a break too, since curl takes each line as a C string and would cut it there.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Gives the shortest decimal form: 1500 ms becomes "1.5" and 30000 ms becomes "30". to_chars
// writes no terminating NUL, so the end comes from result.ptr.
std::string secondsText(milliseconds duration) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, duration.count() / 1000.0);
    return std::string(buffer, result.ptr);
}

// Of the two flags after the sentence, the second marks a timeout; the first is set by cancelled
// alone.
TransportError timedOut(milliseconds timeout) {
    return TransportError("The request timed out: nothing was sent or received for " + secondsText(timeout) +
                              " seconds.",
                          false, true);
}

TransportError connectTimedOut(milliseconds timeout) {
    return TransportError("The request timed out: no connection within " + secondsText(timeout) + " seconds.",
                          false, true);
}

TransportError totalTimedOut(milliseconds timeout) {
    return TransportError("The request timed out: no complete answer within " + secondsText(timeout) +
                              " seconds.",
                          false, true);
}

TransportError cancelled() {
    return TransportError("The request was cancelled.", true, false);
}

// Owns curl's list of request header lines.
class HeaderLines {
public:
    // Lines that switch off one of curl's own headers are added only when the request doesn't give
    // that header itself, or the header would be both set and removed.
    HeaderLines(const HTTPHeaders& headers, bool onlyGiven) {
        for (const auto& [name, value] : headers) {
            // A line break would let a header value smuggle in further headers.
            if (hasLineBreak(name) || hasLineBreak(value))
                throw TransportError("The request header " + name + " contains a line break.", false, false);
            // curl sends "Name;" as a header with an empty value; "Name:" would remove it.
            add(value.empty() ? name + ";" : name + ": " + value);
        }
        // Waiting for "100 Continue" only delays uploads to servers that never send it.
        if (!findHeader(headers, "Expect")) add("Expect:");
        // curl labels every POST body as a form unless told otherwise; a request without a type
        // goes without one.
        if (!findHeader(headers, "Content-Type")) add("Content-Type:");
        // Curl sends an Accept header for any type by default, which a request with only its given
        // headers must not carry.
        if (onlyGiven && !findHeader(headers, "Accept")) add("Accept:");
    }
    ~HeaderLines() { curl_slist_free_all(list_); }
    HeaderLines(const HeaderLines&) = delete;
    HeaderLines& operator=(const HeaderLines&) = delete;

    curl_slist* list() const { return list_; }

private:
    // curl_slist_append copies the line and returns null when memory runs out, leaving the old
    // list as it was. The result is therefore checked before it replaces list_, so the old list
    // isn't lost.
    void add(const std::string& line) {
        curl_slist* extended = curl_slist_append(list_, line.c_str());
        if (extended == nullptr) throw std::bad_alloc();
        list_ = extended;
    }

    curl_slist* list_ = nullptr;
};

} // namespace

// One easy handle on its own multi handle. The multi handle keeps the connection cache, so a
// transfer given back to the pool keeps its connections open for the next call.
class LibcurlHTTPClient::Transfer {
public:
    // A constructor that throws never gets its destructor run, so whichever handle was made is
    // released here first.
    Transfer() : easy_(curl_easy_init()), multi_(curl_multi_init()) {
        if (easy_ == nullptr || multi_ == nullptr) {
            release();
            throw TransportError("The network library could not start a transfer.", false, false);
        }
    }
    ~Transfer() { release(); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    HTTPResponse run(const HTTPRequest& request, std::stop_token stop) {
        if (stop.stop_requested()) throw cancelled();
        // The reset must come before anything else is set: the handle still holds the last run's
        // options, with pointers to header lines and a sink that are gone. It keeps live
        // connections.
        curl_easy_reset(easy_);
        // Curl doesn't copy the list, so headerLines, like sink and response, has to stay in scope
        // until perform returns.
        const HeaderLines headerLines(request.headers, request.onlyGivenHeaders);
        HTTPResponse response;
        BodySink sink{&response.body, request.maxResponseBytes, &request.bodySink};
        configure(request, headerLines.list(), sink);
        const CURLcode result = perform(request, stop);
        // The sink's flags are looked at before the result, because curl reports both cases as a
        // mere write error, which would end up as the general sentence.
        if (sink.exceeded)
            throw TransportError("The answer is larger than " + std::to_string(sink.limit) + " bytes.", false,
                                 false);
        if (sink.refused) throw TransportError("The answer could not be kept.", false, false);
        // The connect timeout is the only one curl keeps itself.
        if (result == CURLE_OPERATION_TIMEDOUT) throw connectTimedOut(request.connectTimeout);
        // An HTTP error status such as 404 is not a failure here: curl reports CURLE_OK and the
        // caller gets the response with that status.
        if (result != CURLE_OK) throw failure(result);
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.headers = responseHeaders();
        return response;
    }

private:
    void configure(const HTTPRequest& request, curl_slist* headerLines, BodySink& body) {
        // Curl may leave the buffer untouched when it has no text, so an old message would
        // otherwise be taken for this run's.
        errorText_[0] = '\0';
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(easy_, CURLOPT_URL, request.url.c_str());
        // Curl can speak other protocols, file among them; neither the URL nor a redirect may lead
        // to those.
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for its timeouts, which would not work in a process with
        // several threads.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
        // Without this option curl asks for no compression and hands the body on as it came. With
        // it, the sink gets decoded bytes, so maxResponseBytes counts the decoded size.
        if (!request.onlyGivenHeaders) curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerLines);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, appendToBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body);
        configureMethod(request);
    }

    void configureMethod(const HTTPRequest& request) {
        const std::string& method = request.method;
        if (method == "HEAD") {
            // Merely naming the method HEAD would leave curl waiting for a body that never comes.
            // A body in the request is not sent.
            curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
            return;
        }
        if (method != "GET" && method != "POST")
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
        // POST, PUT and PATCH send a body even when it is empty, so the server is told a length of
        // 0. A DELETE sends one only when it has one.
        const bool sendsBody =
            !request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
        if (!sendsBody) return;
        // The explicit size lets the body hold NUL bytes; curl would otherwise measure it as a C
        // string.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // Curl keeps the pointer and doesn't copy the bytes, so the request's body must stay
        // unchanged until the transfer ends.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request.body.data());
    }

    // Drives the transfer until it ends. The request's timeout counts silence, so a large upload or
    // download that keeps moving is cut off only by the request's total timeout, when it has one.
    CURLcode perform(const HTTPRequest& request, const std::stop_token& stop) {
        const milliseconds timeout = request.timeout;
        const auto start = steady_clock::now();
        const auto deadline =
            request.totalTimeout.count() > 0 ? start + request.totalTimeout : steady_clock::time_point::max();
        curl_multi_add_handle(multi_, easy_);
        // Detaches the easy handle on return and on each throw, so the next run can add it again.
        struct Detach {
            CURLM* multi;
            CURL* easy;
            ~Detach() { curl_multi_remove_handle(multi, easy); }
        } detach{multi_, easy_};
        // curl_multi_wakeup may be called from another thread, and a wakeup sent between two polls
        // ends the next one at once, so no stop is missed. Declared after detach, the callback is
        // gone before the handle is detached.
        std::stop_callback wake(stop, [multi = multi_] { curl_multi_wakeup(multi); });

        curl_off_t lastBytes = 0;
        auto lastActivity = start;
        for (;;) {
            int running = 0;
            if (const CURLMcode code = curl_multi_perform(multi_, &running); code != CURLM_OK)
                throw TransportError(requestFailed, false, false, curl_multi_strerror(code));
            // Checked before the stop and the timeouts, so an answer that is already complete is
            // not thrown away.
            if (running == 0) return finishedResult();
            if (stop.stop_requested()) throw cancelled();
            const auto now = steady_clock::now();
            // Any change counts as activity, a drop too, since the counters can start again on a
            // redirect. Connecting moves no bytes and so counts as silence.
            if (const curl_off_t bytes = bytesMoved(); bytes != lastBytes) {
                lastBytes = bytes;
                lastActivity = now;
            }
            const auto silence = std::chrono::duration_cast<milliseconds>(now - lastActivity);
            if (silence >= timeout) throw timedOut(timeout);
            if (now >= deadline) throw totalTimedOut(request.totalTimeout);
            // Rounded up, so that a last 0.4 ms gives a wait of 1 ms and not a busy loop of zero
            // waits.
            const auto untilDeadline = std::chrono::ceil<milliseconds>(deadline - now);
            // The nearest limit decides: with a timeout of 30000 ms, 29700 ms of silence and no
            // deadline, the wait is 300 ms. The cap of one second also keeps the value within an
            // int.
            const auto wait =
                std::min<milliseconds::rep>({(timeout - silence).count(), untilDeadline.count(), 1000});
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait), nullptr);
        }
    }

    // Header bytes are counted as well, so an answer that has only sent headers so far is seen to
    // move.
    curl_off_t bytesMoved() const {
        curl_off_t sent = 0;
        curl_off_t received = 0;
        long headerBytes = 0;
        curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &sent);
        curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(easy_, CURLINFO_HEADER_SIZE, &headerBytes);
        return sent + received + headerBytes;
    }

    CURLcode finishedResult() {
        int left = 0;
        // Must be read while the easy handle is still attached, because removing it discards its
        // message.
        while (const CURLMsg* message = curl_multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) return message->data.result;
        return CURLE_RECV_ERROR;
    }

    // Prefers the text curl wrote for this very transfer and falls back to the fixed one for the
    // code.
    TransportError failure(CURLcode result) const {
        std::string detail = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(result);
        return TransportError(failureSentence(result), false, result == CURLE_OPERATION_TIMEDOUT,
                              std::move(detail));
    }

    // Headers of the final answer only: those of redirects that were followed and of interim
    // 1xx answers are left out.
    HTTPHeaders responseHeaders() const {
        HTTPHeaders headers;
        curl_header* header = nullptr;
        // A header sent several times, such as Set-Cookie, gets an entry for each.
        while ((header = curl_easy_nextheader(easy_, CURLH_HEADER, -1, header)) != nullptr)
            headers.emplace_back(header->name, header->value);
        return headers;
    }

    // Either handle can be null when the constructor gives up halfway.
    void release() {
        if (multi_ != nullptr) curl_multi_cleanup(multi_);
        if (easy_ != nullptr) curl_easy_cleanup(easy_);
    }

    CURL* easy_;
    CURLM* multi_;
    // A member rather than a local, as the easy handle keeps a pointer to it between runs.
    char errorText_[CURL_ERROR_SIZE];
};

LibcurlHTTPClient::LibcurlHTTPClient() {
    initializeCurlOnce();
}

// Defined here because destroying the pool needs the complete Transfer, which the header only
// declares.
LibcurlHTTPClient::~LibcurlHTTPClient() = default;

HTTPResponse LibcurlHTTPClient::send(const HTTPRequest& request, std::stop_token stop) {
    auto transfer = takeTransfer();
    // A transfer that failed is dropped with its connections rather than reused.
    HTTPResponse response = transfer->run(request, stop);
    giveBack(std::move(transfer));
    return response;
}

std::unique_ptr<LibcurlHTTPClient::Transfer> LibcurlHTTPClient::takeTransfer() {
    {
        std::lock_guard lock(mutex_);
        // Takes the transfer given back last, whose connections have been idle for the shortest
        // time.
        if (!idle_.empty()) {
            auto transfer = std::move(idle_.back());
            idle_.pop_back();
            return transfer;
        }
    }
    // Made after the lock is released, so setting up curl handles holds up no other thread.
    return std::make_unique<Transfer>();
}

void LibcurlHTTPClient::giveBack(std::unique_ptr<Transfer> transfer) {
    std::lock_guard lock(mutex_);
    // With eight already idle, the transfer is destroyed instead, which closes its connections.
    if (idle_.size() < maxIdleTransfers) idle_.push_back(std::move(transfer));
}

} // namespace lumo
