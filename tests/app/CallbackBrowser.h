#pragma once

#include "fakes/FakeVantorService.h"
#include "signin/MemberAuthBrowser.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace lumo::testing {

// The sign-in page comes back at once with a code and the state the service was asked with; with
// `hold` set it waits until `open` is called.
class CallbackBrowser final : public MemberAuthBrowser {
public:
    explicit CallbackBrowser(FakeVantorService& service) : service_(service) {}

    std::string authenticate(const std::string&, const std::string&, std::stop_token stop) override {
        ++opened;
        std::unique_lock lock(mutex_);
        released_.wait(lock, stop, [this] { return !hold; });
        std::string state;
        for (const RecordedRequest& request : service_.server().requests())
            if (request.path == FakeVantorService::clerkConfigPath) state = request.queryValue("state").value_or("");
        return "vantor-lumo://auth?code=code-1&state=" + state;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            hold = false;
        }
        released_.notify_all();
    }

    std::atomic<int> opened{0};
    bool hold = false;

private:
    FakeVantorService& service_;
    std::mutex mutex_;
    std::condition_variable_any released_;
};

} // namespace lumo::testing
