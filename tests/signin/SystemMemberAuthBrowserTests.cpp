/*
 * Runs a whole browser sign-in on one machine: a fake opener takes the page's URL, then sends
 * callback URLs through a real Unix socket to the listener that the sign-in waits on. The sign-in
 * blocks until a callback of its scheme arrives or its stop token fires, so threads deliver
 * callbacks and run the cancellable wait. The socket has to be listening before the page opens,
 * and failure to listen must leave the browser unopened. Each test gets its own temporary folder,
 * which keeps socket paths apart.
 */
#include "base/BrowserOpener.h"
#include "fakes/TempFolder.h"
#include "platform/SignInCallbackSender.h"
#include "platform/SocketSignInCallbackListener.h"
#include "signin/MemberAuthError.h"
#include "signin/SystemMemberAuthBrowser.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace lumo;
using lumo::testing::TempFolder;

namespace {

// Stands in for the member's browser: records the page and, like the desktop's scheme handler,
// hands the scripted callback URLs to the waiting sign-in, in order. The sign-in opens the page on
// its own thread, so the pages are read under a lock.
class FakeBrowserOpener final : public BrowserOpener {
public:
    FakeBrowserOpener(std::string socketPath, std::vector<std::string> callbacks, bool starts = true)
        : socketPath_(std::move(socketPath)), callbacks_(std::move(callbacks)), starts_(starts) {}
    // Destroying a std::thread that is still joinable ends the program, so the handler is joined
    // even when a test stops early.
    ~FakeBrowserOpener() override { join(); }

    // Waits until every scripted callback was handed over; `deliveries` may be read after it.
    void join() {
        if (handler_.joinable()) handler_.join();
    }

    // Records the URL before looking at starts_, so a browser that fails to start still shows what
    // it was asked to open. The callbacks are sent from a thread of their own, which lets open
    // return to the sign-in while they are being delivered.
    bool open(const std::string& url) override {
        {
            std::lock_guard lock(mutex_);
            opened_.push_back(url);
        }
        pageOpened_.notify_all();
        if (!starts_) return false;
        handler_ = std::thread([this] {
            for (const auto& callback : callbacks_)
                deliveries.push_back(deliverSignInCallback(socketPath_, callback));
        });
        return true;
    }

    std::vector<std::string> opened() const {
        std::lock_guard lock(mutex_);
        return opened_;
    }

    // True once a page was opened; false when none was within a generous bound.
    bool awaitOpened() const {
        std::unique_lock lock(mutex_);
        // The predicate covers a page opened before the wait began as well as spurious wake-ups;
        // the notification alone would be lost if it came first.
        return pageOpened_.wait_for(lock, std::chrono::seconds(20), [this] { return !opened_.empty(); });
    }

    // Has no lock: the handler thread alone appends to it, and joining that thread makes its
    // writes visible to the test.
    std::vector<SignInCallbackDelivery> deliveries;

private:
    std::string socketPath_;
    std::vector<std::string> callbacks_;
    bool starts_;
    std::thread handler_;
    mutable std::mutex mutex_;
    mutable std::condition_variable pageOpened_;
    std::vector<std::string> opened_;
};

class SystemMemberAuthBrowserTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from folder, so it must be declared after it. The "run" folder does not exist yet; the
    // listener creates it when a sign-in starts.
    std::string socketPath = (folder.path() / "run" / "sign-in.sock").string();

    // The default token belongs to no stop source, so without an argument the sign-in cannot be
    // cancelled.
    std::optional<MemberAuthError> failureOf(SystemMemberAuthBrowser& browser, std::stop_token stop = {}) {
        try {
            browser.authenticate("https://login.example.com/sign-in", "vantor-lumo", stop);
        } catch (const MemberAuthError& error) {
            return error;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(SystemMemberAuthBrowserTest, ReturnsTheFirstCallbackOfTheSchemeExactlyAsDelivered) {
    // The https URL does not carry the awaited scheme and is refused without ending the wait. The
    // second matches "vantor-lumo" despite its capitals and is returned with them unchanged.
    auto opener = std::make_shared<FakeBrowserOpener>(
        socketPath,
        std::vector<std::string>{"https://phish.example.com/?code=1", "VANTOR-LUMO://auth?code=C&state=S"});
    SystemMemberAuthBrowser browser(opener, SocketSignInCallbackListener::listeningOn(socketPath));
    EXPECT_EQ(browser.authenticate("https://login.example.com/sign-in", "vantor-lumo", {}),
              "VANTOR-LUMO://auth?code=C&state=S");
    // The sign-in can return before the handler thread has noted the second delivery's result, so
    // the thread is joined before the results are compared.
    opener->join();
    EXPECT_EQ(opener->deliveries,
              (std::vector{SignInCallbackDelivery::refused, SignInCallbackDelivery::accepted}));
    // The socket exists only while a sign-in waits: a second callback finds nobody.
    EXPECT_NE(::access(socketPath.c_str(), F_OK), 0);
    EXPECT_EQ(deliverSignInCallback(socketPath, "vantor-lumo://auth?code=late"),
              SignInCallbackDelivery::nobodyWaiting);
}

TEST_F(SystemMemberAuthBrowserTest, BrowserThatDoesNotStartIsUnavailable) {
    auto opener = std::make_shared<FakeBrowserOpener>(socketPath, std::vector<std::string>{}, false);
    SystemMemberAuthBrowser browser(opener, SocketSignInCallbackListener::listeningOn(socketPath));
    EXPECT_EQ(failureOf(browser), MemberAuthError::browserUnavailable());
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://login.example.com/sign-in"});
}

TEST_F(SystemMemberAuthBrowserTest, StopEndsTheWaitAsCancelledAndAStoppedSignInNeverOpens) {
    auto opener = std::make_shared<FakeBrowserOpener>(socketPath, std::vector<std::string>{});
    SystemMemberAuthBrowser browser(opener, SocketSignInCallbackListener::listeningOn(socketPath));
    std::stop_source stopped;
    // Stopped before the sign-in begins, which must end it as cancelled without opening a page.
    stopped.request_stop();
    EXPECT_EQ(failureOf(browser, stopped.get_token()), MemberAuthError::browserCancelled());
    EXPECT_TRUE(opener->opened().empty());

    std::stop_source source;
    std::optional<MemberAuthError> result;
    // The sign-in blocks while it waits, so it runs on its own thread and leaves this one free to
    // look at the socket and to stop it.
    std::thread waiting([&] { result = failureOf(browser, source.get_token()); });
    // The socket listens before the page opens; a second sign-in meanwhile is refused.
    if (!opener->awaitOpened()) {
        // FAIL returns from the test at once, so the waiting thread has to be stopped and joined
        // first.
        source.request_stop();
        waiting.join();
        FAIL() << "the sign-in never opened its page";
    }
    struct stat socketInfo {
    }, folderInfo{};
    EXPECT_EQ(::stat(socketPath.c_str(), &socketInfo), 0);
    EXPECT_EQ(::stat((folder.path() / "run").c_str(), &folderInfo), 0);
    // The mask drops the file type bits and leaves the permissions: the socket and its folder are
    // open to their owner alone.
    EXPECT_EQ(socketInfo.st_mode & 0777, 0600u);
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);
    // This sign-in must fail before it reaches the opener. A second open would assign to a handler
    // thread not yet joined, which ends the program.
    EXPECT_EQ(failureOf(browser), MemberAuthError::browserUnavailable());
    source.request_stop();
    // The other thread writes result, so it may be read only after the join.
    waiting.join();
    EXPECT_EQ(result, MemberAuthError::browserCancelled());
}

TEST_F(SystemMemberAuthBrowserTest, ASharedSocketFolderIsRefused) {
    // Creates the folder ahead of the listener, with a mode that asks for access by group and
    // others, unlike the 0700 the listener gives a folder of its own.
    ASSERT_EQ(::mkdir((folder.path() / "run").c_str(), 0755), 0);
    auto opener = std::make_shared<FakeBrowserOpener>(socketPath, std::vector<std::string>{});
    SystemMemberAuthBrowser browser(opener, SocketSignInCallbackListener::listeningOn(socketPath));
    EXPECT_EQ(failureOf(browser), MemberAuthError::browserUnavailable());
    EXPECT_TRUE(opener->opened().empty());
}

TEST_F(SystemMemberAuthBrowserTest, NoPlaceToListenMeansNoBrowser) {
    // Covers no path at all and a path with two missing folder levels. A single missing level, as
    // in the fixture's own path, is created instead.
    const std::optional<std::string> socketPaths[] = {
        std::nullopt, (folder.path() / "missing" / "deeper" / "sign-in.sock").string()};
    for (const auto& path : socketPaths) {
        auto opener = std::make_shared<FakeBrowserOpener>(socketPath, std::vector<std::string>{});
        SystemMemberAuthBrowser browser(opener, SocketSignInCallbackListener::listeningOn(path));
        EXPECT_EQ(failureOf(browser), MemberAuthError::browserUnavailable())
            << path.value_or("no runtime folder");
        EXPECT_TRUE(opener->opened().empty());
    }
}
