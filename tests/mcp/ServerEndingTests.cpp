// The real program in server mode ends on SIGTERM, SIGINT and SIGHUP as it does at the end of its
// input: the call in flight finishes and its reply leaves whole.
#include "base/ChildProcess.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/FakeSyncWorkspace.h"
#include "fakes/Pipe.h"
#include "fakes/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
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

    RunningServer(const TempFolder& folder, const std::vector<std::string>& extra)
        : process(options(folder, extra, input.read, output.write)) {
        output.closeWrite();
    }

    static ChildProcess::Options options(const TempFolder& folder, const std::vector<std::string>& extra,
                                         int input, int output) {
        ChildProcess::Options made;
        made.arguments = {LUMO_BINARY, "--mcp"};
        made.environment = {"LUMO_DB=" + folder.file("Lumo.sqlite"), "HOME=" + folder.file("home"),
                            "TZ=UTC", "LC_ALL=C.UTF-8"};
        made.environment.insert(made.environment.end(), extra.begin(), extra.end());
        made.input = input;
        made.output = output;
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

TEST(ServerEnding, TheCallInFlightFinishesAndItsReplyLeavesWhole) {
    TempFolder folder;
    FakeHTTPServer workspace;
    FakeResponse held = FakeResponse::json(json::object());
    held.delay = std::chrono::minutes(10);
    for (const char* path : {FakeSyncWorkspace::manifestPath, FakeSyncWorkspace::recordsPath})
        workspace.on("GET", path, held);
    RunningServer server(folder, {"LUMO_VANTOR_URL=" + workspace.baseURL(), "LUMO_VANTOR_TOKEN=member-token"});
    server.send(std::string(initializeLine) +
                R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"restore_backup",)"
                R"("arguments":{"confirm":true}}})"
                "\n");
    ASSERT_TRUE(workspace.waitForRequests(1));
    ::kill(server.process.id(), SIGTERM);
    workspace.release();
    const std::vector<json> replies = replyLines(server.output.drain());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1]["id"], 2);
    EXPECT_TRUE(replies[1].contains("result")) << replies[1];
    const auto ending = server.process.wait(60);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exitCode, 0);
}

} // namespace
} // namespace lumo::testing
