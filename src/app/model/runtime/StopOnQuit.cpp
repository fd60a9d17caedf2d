#include "app/model/runtime/StopOnQuit.h"

namespace lumo {

namespace {

// Runs the call with a token that stops when either of the two does.
template <typename Call>
auto stoppedByEither(const std::stop_token& first, const std::stop_token& second, Call call) {
    std::stop_source either;
    const std::stop_callback fromFirst(first, [&either] { either.request_stop(); });
    const std::stop_callback fromSecond(second, [&either] { either.request_stop(); });
    return call(either.get_token());
}

} // namespace

HTTPResponse StopOnQuitHTTPClient::send(const HTTPRequest& request, std::stop_token stop) {
    return stoppedByEither(stop, quit_,
                           [&](std::stop_token either) { return inner_->send(request, either); });
}

void StopOnQuitSleeper::sleep(double seconds, std::stop_token stop) {
    stoppedByEither(stop, quit_, [&](std::stop_token either) { inner_.sleep(seconds, either); });
}

} // namespace lumo
