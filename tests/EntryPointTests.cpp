// The real program's options: "--help" and "--version" answer and exit without the window, which
// without a display would fail to start; "--mcp" anywhere still starts the server.
#include "fakes/TempFolder.h"
#include "mcp/ServerProcess.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

using lumo::testing::runServer;

namespace {

// Qt on X with no display to reach: a window that started would end with an error instead.
const std::map<std::string, std::string> noDisplay = {{"QT_QPA_PLATFORM", "xcb"}, {"HOME", "/nonexistent"}};

TEST(EntryPoint, HelpAndVersionAnswerWithoutTheWindow) {
    const struct {
        std::vector<std::string> arguments;
        const char* says; // the whole output, as a regular expression
    } cases[] = {
        {{"--help"}, R"(Usage: vantor-lumo \[--mcp \| --help \| --version\]\n[^]*)"},
        {{"-h"}, R"(Usage: vantor-lumo [^]*)"},
        {{"--version"}, R"(Vantor Lumo [0-9]+\.[0-9]+\.[0-9]+\n)"},
        {{"--version", "--help"}, R"(Usage: vantor-lumo [^]*)"},
    };
    for (const auto& example : cases) {
        const auto run = runServer(example.arguments, noDisplay, "");
        EXPECT_EQ(run.exitStatus, 0) << example.arguments.front() << ": " << run.errors;
        EXPECT_TRUE(std::regex_match(run.output, std::regex(example.says, std::regex::ECMAScript)))
            << run.output;
        EXPECT_EQ(run.errors, "");
    }
    // What an owner or an agent's configuration sets.
    const std::string help = runServer({"--help"}, noDisplay, "").output;
    for (const char* variable : {"LUMO_DB", "LUMO_ASC_CONFIG", "LUMO_VANTOR_TOKEN", "LUMO_AGENT_NAME"})
        EXPECT_NE(help.find(variable), std::string::npos) << variable;
}

TEST(EntryPoint, MCPAnywhereStartsTheServerEvenBesideHelp) {
    lumo::testing::TempFolder folder;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help", "--mcp"}, std::vector<std::string>{"--mcp", "--version"}}) {
        auto environment = noDisplay;
        environment["LUMO_DB"] = folder.file("Lumo.sqlite");
        const auto run =
            runServer(arguments, environment, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n");
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_EQ(run.output, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n") << arguments.front();
    }
}

} // namespace
