#include "fakes/TempFolder.h"
#include "platform/SocketSignInCallbackListener.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// The process's umask as the kernel reports it, read without changing it.
std::string umaskNow() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return line.substr(6);
    return "";
}

} // namespace

TEST(SocketSignInCallbackListener, NeverChangesTheProcessUmaskAndNarrowsTheSocketItself) {
    if (umaskNow().empty()) GTEST_SKIP() << "this kernel does not report the umask";
    lumo::testing::TempFolder folder;
    const std::string socketPath = (folder.path() / "run" / "sign-in.sock").string();
    const mode_t previous = ::umask(0);
    const std::string open = umaskNow();

    // Another thread of the program watches the umask while listeners come and go, for as long as
    // it takes the watcher to look a few thousand times.
    std::set<std::string> seen;
    std::set<mode_t> socketModes;
    std::atomic<int> looks{0};
    {
        std::jthread watcher([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                seen.insert(umaskNow());
                ++looks;
            }
        });
        for (int made = 0; (made < 300 || looks < 3000) && made < 100'000; ++made) {
            lumo::SocketSignInCallbackListener listener(socketPath);
            struct stat info {};
            socketModes.insert(::stat(socketPath.c_str(), &info) == 0 ? info.st_mode & 0777 : 0);
        }
    }
    ::umask(previous);
    EXPECT_GE(looks, 3000);
    EXPECT_EQ(seen, std::set<std::string>{open});
    EXPECT_EQ(socketModes, std::set<mode_t>{0600});
}
