// How the window ends on a signal: SIGTERM, SIGINT and SIGHUP quit it as its Quit command does,
// ending a running pass's whole group and removing the pass's folder; when it is killed outright
// the supervisor of the pass's group ends the group, and a later start removes the folder.
#include "FakeAgentPrograms.h"
#include "base/ChildProcess.h"
#include "fakes/ProcessEnded.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumo::testing {
namespace {

namespace fs = std::filesystem;

// Whether the condition comes true within the time, looked at every few milliseconds.
bool becomes(const std::function<bool()>& condition, std::chrono::seconds within = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class WindowEnding : public ::testing::Test {
protected:
    void SetUp() override {
        installFakeAgents(folder.file("bin"));
        fs::create_directory(folder.file("tmp"));
        fs::create_directories(folder.file("home/runtime"));
        fs::permissions(folder.file("home/runtime"), fs::perms::owner_all);
        LumoStore store(folder.file("Lumo.sqlite"));
        TrackedApp app;
        app.id = "app-1";
        app.name = "Alpha";
        app.countries = {"us"};
        store.saveApp(app);
    }

    // The window's environment: a private home, the fake agents first on the path, nothing that
    // reaches past this machine.
    std::vector<std::string> environment() const {
        const std::string home = folder.file("home");
        return {"PATH=" + folder.file("bin") + ":/usr/bin:/bin",
                "HOME=" + home,
                "XDG_CONFIG_HOME=" + home + "/config",
                "XDG_DATA_HOME=" + home + "/data",
                "XDG_CACHE_HOME=" + home + "/cache",
                "XDG_RUNTIME_DIR=" + home + "/runtime",
                "TMPDIR=" + folder.file("tmp"),
                "LUMO_DB=" + folder.file("Lumo.sqlite"),
                "LUMO_UNDER_TEST=1",
                "LUMO_VANTOR_URL=http://127.0.0.1:9",
                "LUMO_VANTOR_TOKEN=member-token",
                "QT_QPA_PLATFORM=offscreen",
                "FAKE_AGENT_HELPER=" + folder.file("helper"),
                "FAKE_AGENT_WAITS=1",
                std::string("FAKE_AGENT_SERVES=") + LUMO_BINARY};
    }

    // The program, its output and errors going to the log.
    ChildProcess::Options program(std::vector<std::string> arguments) const {
        ChildProcess::Options options;
        options.arguments = std::move(arguments);
        options.environment = environment();
        options.output = options.error = log_;
        return options;
    }
    std::string log() const { return fileContents(folder.file("window.log")); }

    // The window with a pass running, and the group of the pass's agent once its helper runs.
    std::pair<std::unique_ptr<ChildProcess>, pid_t> windowWithAPass() {
        auto window = std::make_unique<ChildProcess>(program({LUMO_WINDOW_ENDING_PROBE, "app-1"}));
        pid_t group = 0;
        becomes([&] {
            std::ifstream noted(folder.file("helper"));
            return static_cast<bool>(noted >> group);
        });
        if (group > 0) groups_.push_back(group);
        return {std::move(window), group};
    }

    bool passFoldersGone() const { return fs::is_empty(folder.file("tmp")); }

    // Whatever a test left of its agents' groups ends with it, pass or fail.
    void TearDown() override {
        for (const pid_t group : groups_)
            if (groupAlive(group)) ::kill(-group, SIGKILL);
        ::close(log_);
    }

    TempFolder folder;

private:
    int log_ = ::open(folder.file("window.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::vector<pid_t> groups_;
};

TEST_F(WindowEnding, EachSignalToEndQuitsAndEndsTheRunningPassWholly) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(folder.file("helper"));
        auto [window, group] = windowWithAPass();
        ASSERT_GT(group, 0) << log();
        ::kill(window->id(), signal);
        const auto ending = window->wait(60);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, 0) << "ended by signal " << ending->signal.value_or(0) << "\n" << log();
        EXPECT_TRUE(becomes([&] { return !groupAlive(group); }));
        EXPECT_TRUE(passFoldersGone());
    }
}

// Killed outright, the window ends nothing itself: the supervisor of the pass's group hears of it
// and ends the group, the helper that ignores SIGTERM and the MCP server whose input stays open
// included, and the next start removes the folder the window left.
TEST_F(WindowEnding, AKilledWindowsPassEndsWhollyAndALaterStartRemovesItsFolder) {
    auto [window, group] = windowWithAPass();
    ASSERT_GT(group, 0);
    ::kill(window->id(), SIGKILL);
    ASSERT_TRUE(window->wait(60));
    EXPECT_TRUE(becomes([&] { return !groupAlive(group); }, std::chrono::seconds(5)));
    ASSERT_FALSE(passFoldersGone()) << "nothing was left to remove it";

    fs::remove(folder.file("helper"));
    auto [next, nextGroup] = windowWithAPass();
    ASSERT_GT(nextGroup, 0);
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(folder.file("tmp")))
        folders.push_back(entry.path().filename().string());
    EXPECT_EQ(folders.size(), 1u) << "only the running pass's folder is left";
    ::kill(next->id(), SIGTERM);
    ASSERT_TRUE(next->wait(60));
    EXPECT_TRUE(becomes([&] { return !groupAlive(nextGroup); }));
    EXPECT_TRUE(passFoldersGone());
}

TEST_F(WindowEnding, TheProgramsWindowQuitsOnASignalToEnd) {
    ChildProcess window(program({LUMO_BINARY}));
    ASSERT_TRUE(becomes([&] { return catchesSignal(window.id(), SIGTERM); })) << log();
    EXPECT_TRUE(catchesSignal(window.id(), SIGINT));
    EXPECT_TRUE(catchesSignal(window.id(), SIGHUP));
    ::kill(window.id(), SIGTERM);
    const auto ending = window.wait(60);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exitCode, 0) << log();
}

// A window that refuses to start shows its dialog with nobody maybe there to close it (a session
// ended, a terminal closed): one signal to end ends it.
TEST_F(WindowEnding, AWindowThatRefusesToStartQuitsOnASignalToEnd) {
    std::ofstream(folder.file("Lumo.sqlite"), std::ios::trunc) << std::string(4096, '\0');
    ChildProcess window(program({LUMO_BINARY}));
    ASSERT_TRUE(becomes([&] {
        return log().find(folder.file("Lumo.sqlite")) != std::string::npos &&
               catchesSignal(window.id(), SIGTERM);
    })) << log();
    ::kill(window.id(), SIGTERM);
    const auto ending = window.wait(10);
    ASSERT_TRUE(ending) << "the refusal's dialog held the window past its signal to end\n" << log();
    EXPECT_EQ(ending->exitCode, 1) << log();
}

} // namespace
} // namespace lumo::testing
