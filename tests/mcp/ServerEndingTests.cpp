// The real program in server mode ends on SIGTERM, SIGINT and SIGHUP as it does at the end of its
// input, within moments however busy it is: the call in flight is asked to stop (its waits and
// requests cut short) and its reply leaves whole, an answer nobody reads is given up, and a second
// signal ends the process at once.
#include "base/ChildProcess.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/FakeSyncWorkspace.h"
#include "fakes/Pipe.h"
#include "fakes/ProcessEnded.h"
#include "fakes/TempFolder.h"
#include "platform/CaptureImages.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumo::testing {
namespace {

using nlohmann::json;

constexpr const char* initializeLine =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
    R"("capabilities":{},"clientInfo":{"name":"test","version":"1"}}})"
    "\n";

// One server over pipes: the test writes its input, which stays open, and reads its output.
struct RunningServer {
    Pipe input;
    Pipe output;
    ChildProcess process;

    // `error` is the server's standard error; the null device without one.
    RunningServer(const TempFolder& folder, const std::vector<std::string>& extra, int error = -1)
        : process(options(folder, extra, input.read, output.write, error)) {
        output.closeWrite();
    }

    static ChildProcess::Options options(const TempFolder& folder, const std::vector<std::string>& extra,
                                         int input, int output, int error) {
        ChildProcess::Options made;
        made.arguments = {LUMO_BINARY, "--mcp"};
        made.environment = {"LUMO_DB=" + folder.file("Lumo.sqlite"), "HOME=" + folder.file("home"),
                            "TZ=UTC", "LC_ALL=C.UTF-8"};
        made.environment.insert(made.environment.end(), extra.begin(), extra.end());
        made.input = input;
        made.output = output;
        made.error = error;
        return made;
    }

    void send(const std::string& lines) {
        ASSERT_EQ(::write(input.write, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
};

// Each line of the text as JSON; a torn line fails the test.
std::vector<json> replyLines(const std::string& text) {
    std::vector<json> replies;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        replies.push_back(json::parse(line));
    EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
    return replies;
}

TEST(ServerEnding, EachSignalToEndEndsAWaitingServer) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder;
        RunningServer server(folder, {});
        server.send(initializeLine);
        EXPECT_EQ(replyLines(server.output.line() + "\n").at(0)["id"], 1);
        ::kill(server.process.id(), signal);
        const auto ending = server.process.wait(60);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, 0) << "ended by signal " << ending->signal.value_or(0);
        EXPECT_EQ(server.output.drain(), "");
    }
}

// A restore from a workspace that never answers, or that asks to be tried again in a minute: the
// signal cuts the request or the wait short, the call answers that it stopped, and nothing is written.
TEST(ServerEnding, TheCallInFlightStopsAndItsReplyLeavesWhole) {
    FakeResponse held = FakeResponse::json(json::object());
    held.delay = std::chrono::minutes(10);
    FakeResponse busy = FakeResponse::empty(503);
    busy.headers = {{"Retry-After", "60"}};
    for (const auto& [name, answer] : {std::pair{"held", held}, std::pair{"busy", busy}}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        FakeHTTPServer workspace;
        for (const char* path : {FakeSyncWorkspace::manifestPath, FakeSyncWorkspace::recordsPath})
            workspace.on("GET", path, answer);
        RunningServer server(folder,
                             {"LUMO_VANTOR_URL=" + workspace.baseURL(), "LUMO_VANTOR_TOKEN=member-token"});
        server.send(std::string(initializeLine) +
                    R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"restore_backup",)"
                    R"("arguments":{"confirm":true}}})"
                    "\n");
        ASSERT_TRUE(workspace.waitForRequests(1));
        ::kill(server.process.id(), SIGTERM);
        // Within moments, not once the answer or the minute's wait is over.
        const auto ending = server.process.wait(10);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, 0);
        const std::vector<json> replies = replyLines(server.output.drain());
        ASSERT_EQ(replies.size(), 2u);
        EXPECT_EQ(replies[1]["id"], 2);
        EXPECT_EQ(replies[1]["result"]["isError"], true) << replies[1];
        EXPECT_EQ(workspace.requests().size(), 1u);
        LumoStore store(folder.file("Lumo.sqlite"));
        EXPECT_TRUE(store.apps().empty());
    }
}

// The replies of `count` lines, as far as they come before the deadline.
std::vector<json> repliesWithin(Pipe& output, std::size_t count,
                                std::chrono::steady_clock::time_point deadline) {
    std::vector<json> replies;
    std::string text;
    while (replies.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !output.becomesReadable(static_cast<int>(left.count()))) break;
        char buffer[4096];
        const ssize_t got = ::read(output.read, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
            replies.push_back(json::parse(text.substr(0, end)));
    }
    return replies;
}

// A client that never reads the server's standard error, and a service nobody listens on: every
// call still answers and the signal still ends the server, which has written nothing there. Its
// standard error holds a single page, so a line a call wrote would soon find it full.
TEST(ServerEnding, AStandardErrorNobodyReadsHoldsUpNoCallAndNoEnding) {
    const std::string closedPort = [] {
        FakeHTTPServer gone;
        return gone.baseURL();
    }();
    TempFolder folder;
    Pipe errors;
    ASSERT_GE(::fcntl(errors.write, F_SETPIPE_SZ, 4096), 0);
    RunningServer server(folder, {"LUMO_VANTOR_URL=" + closedPort, "LUMO_VANTOR_TOKEN=member-token"},
                         errors.write);
    errors.closeWrite();
    constexpr int calls = 100;
    std::string requests = initializeLine;
    for (int id = 2; id < 2 + calls; ++id)
        requests +=
            R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
            R"(,"method":"tools/call","params":{"name":"restore_backup","arguments":{"confirm":true}}})"
            "\n";
    server.send(requests);
    const auto replies =
        repliesWithin(server.output, 1 + calls, std::chrono::steady_clock::now() + std::chrono::seconds(60));
    ASSERT_EQ(replies.size(), 1u + calls);
    for (int id = 2; id < 2 + calls; ++id) {
        EXPECT_EQ(replies[id - 1]["id"], id);
        EXPECT_EQ(replies[id - 1]["result"]["isError"], true) << replies[id - 1];
    }
    ::kill(server.process.id(), SIGTERM);
    const auto ending = server.process.wait(10);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exitCode, 0);
    EXPECT_EQ(errors.drain(), "");
}

// Whether the file ends with a PNG's closing chunk, so it was written whole.
bool wholePNG(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    return bytes.starts_with("\x89PNG") && bytes.ends_with(std::string("IEND\xae\x42\x60\x82", 8));
}

// A render of twenty images stops between two of them on the signal; its reply says so, and what it
// wrote is whole.
TEST(ServerEnding, ARenderStopsBetweenTwoImages) {
    TempFolder folder;
    {
        LumoStore store(folder.file("Lumo.sqlite"));
        TrackedApp app;
        app.id = "a";
        app.name = "Habit Hero";
        app.primaryLocale = "en-US";
        store.saveApp(app);
    }
    writeCapturePNG(folder.file("capture.png"), 603, 1311);
    json shots = json::array();
    for (int shot = 1; shot <= 10; ++shot)
        shots.push_back({{"captures", {{"iphone", folder.file("capture.png")}}},
                         {"text",
                          {{"de-DE", {{"headline", "Tag " + std::to_string(shot)}}},
                           {"en-US", {{"headline", "Day " + std::to_string(shot)}}}}}});
    const json call = {{"jsonrpc", "2.0"},
                       {"id", 2},
                       {"method", "tools/call"},
                       {"params",
                        {{"name", "render_screenshots"},
                         {"arguments",
                          {{"app_id", "a"},
                           {"spec", {{"devices", {"iphone"}}, {"shots", shots}}},
                           {"folder", folder.file("shots")}}}}}};
    RunningServer server(folder, {});
    server.send(initializeLine + call.dump() + "\n");
    // de-DE draws first.
    const std::filesystem::path first = folder.file("shots/de-DE/iphone/01.png");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(first) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(std::filesystem::exists(first));
    ::kill(server.process.id(), SIGTERM);
    const auto ending = server.process.wait(10);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exitCode, 0);
    const std::vector<json> replies = replyLines(server.output.drain());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1]["result"]["isError"], true) << replies[1];
    EXPECT_TRUE(replies[1]["result"]["content"][0]["text"].get<std::string>().starts_with(
        "The render was stopped at "))
        << replies[1];
    std::size_t images = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.file("shots")))
        if (entry.is_regular_file()) {
            ++images;
            EXPECT_TRUE(wholePNG(entry.path())) << entry.path();
        }
    EXPECT_LT(images, 20u);
}

// 200 requests for the tool list, sent to a server whose answers nobody reads: it is soon blocked
// writing one, with the rest of the requests read and waiting.
void sendUnreadRequests(RunningServer& server) {
    std::string requests = initializeLine;
    for (int id = 2; id < 202; ++id)
        requests += R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/list"})" + "\n";
    server.send(requests);
    ASSERT_TRUE(server.output.becomesReadable());
}

TEST(ServerEnding, AnAnswerNobodyReadsIsGivenUp) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder;
        RunningServer server(folder, {});
        sendUnreadRequests(server);
        ::kill(server.process.id(), signal);
        const auto ending = server.process.wait(10);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, 0) << "ended by signal " << ending->signal.value_or(0);
    }
}

// The first signal asks the process to end in order; the second, of any of the three, ends it.
TEST(ServerEnding, ASecondSignalEndsTheProcessAtOnce) {
    for (const int second : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(second));
        TempFolder folder;
        RunningServer server(folder, {});
        sendUnreadRequests(server);
        const pid_t id = server.process.id();
        ::kill(id, SIGTERM);
        // The handler has run once the signal is no longer caught.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (catchesSignal(id, SIGTERM) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ::kill(id, second);
        const auto ending = server.process.wait(10);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->signal, second);
    }
}

} // namespace
} // namespace lumo::testing
