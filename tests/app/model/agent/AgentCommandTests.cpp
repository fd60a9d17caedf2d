/*
 * Checks both ends of a command-line agent run without starting a process: the command,
 * environment and prompt built beforehand, and the answer and activity rows judged afterwards. The
 * command tests share one request builder and compare whole argument lists, so a changed order or
 * an extra flag fails them. The answer tests feed in literal text and rows. Only the tests of
 * executable files and of the answer's tail touch the disk, each in its own temporary folder.
 */
#include "app/model/agent/AgentAnswer.h"
#include "app/model/agent/AgentCommand.h"
#include "fakes/TempFolder.h"
#include "store/AgentActivity.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace lumo::testing {
namespace {

using Strings = std::vector<std::string>;

// Fills the fields both providers need and leaves `performanceOnly` and `forwarded` at their
// defaults, which show up below as "0" and an empty `env_vars` list. The space in `ownExecutable`
// proves that the path stays in one piece. `answerPath` is set for both, but only the expected
// Codex arguments contain it, after `-o`.
AgentCommand::Request request(AgentProvider provider, std::string model = "") {
    AgentCommand::Request request;
    request.provider = provider;
    request.program = "/home/u/.local/bin/" + providerRawValue(provider);
    request.ownExecutable = "/opt/Vantor Lumo/vantor-lumo";
    request.appID = "app-1";
    request.prompt = AgentCommand::fullPrompt("app-1", "Do it.");
    request.model = std::move(model);
    request.answerPath = "/tmp/Lumo-agent-X/answer";
    return request;
}

// Entries from PATH keep their order and come before the three fixed folders, so a user's own PATH
// wins over the defaults.
TEST(AgentCommand, SearchesAbsolutePathEntriesThenTheFixedFolders) {
    struct Case {
        std::optional<std::string> path;
        Strings folders;
    };
    // In the first case "bin", the empty entry and "./tools" are dropped, because they would
    // resolve against the current directory. Only "/usr/bin" and "/opt/b" stay. An unset PATH and
    // an empty one give the same result.
    const std::vector<Case> cases = {
        {"bin::/usr/bin:./tools:/opt/b",
         {"/usr/bin", "/opt/b", "/home/u/.local/bin", "/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin"}},
        {std::nullopt, {"/home/u/.local/bin", "/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin"}},
        {"", {"/home/u/.local/bin", "/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentCommand::searchFolders(c.path, "/home/u"), c.folders) << c.path.value_or("(none)");
}

TEST(AgentCommand, TakesTheFirstExecutableAndPutsItsFolderFirstOnTheChildsPath) {
    const std::set<std::string> executables{"/home/u/.local/bin/claude", "/usr/local/bin/claude",
                                            "/usr/local/bin/codex"};
    // Stands in for the disk check, so the search order can be tested with programs that needn't
    // be installed.
    const auto isExecutable = [&](const std::string& path) { return executables.contains(path); };
    const Strings folders = AgentCommand::searchFolders("/usr/bin", "/home/u");
    // "/usr/bin" holds no claude in the set, so the search moves on to "/home/u/.local/bin" and
    // stops there, never reaching the copy in "/usr/local/bin".
    const auto claude = AgentCommand::locateProgram(AgentProvider::claude, folders, isExecutable);
    EXPECT_EQ(claude, "/home/u/.local/bin/claude");
    EXPECT_EQ(AgentCommand::locateProgram(AgentProvider::codex, folders, isExecutable),
              "/usr/local/bin/codex");
    EXPECT_EQ(AgentCommand::locateProgram(AgentProvider::codex, {"/usr/bin"}, isExecutable), std::nullopt);

    // The inherited PATH entry is replaced, not joined by a second one, and the new one goes last.
    // The other variables pass through unchanged. The program's own folder leads, so helpers
    // installed beside it are found first.
    const Strings environment =
        AgentCommand::childEnvironment({"HOME=/home/u", "PATH=/usr/bin:/bin", "LUMO_DB=/x"}, *claude);
    EXPECT_EQ(environment,
              (Strings{"HOME=/home/u", "LUMO_DB=/x",
                       "PATH=/home/u/.local/bin:/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:/usr/"
                       "bin:/bin"}));
    // With no PATH to build on, the result still ends in the system folders "/usr/bin" and "/bin".
    EXPECT_EQ(AgentCommand::childPath("/opt/codex", std::nullopt),
              "/opt:/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:/usr/bin:/bin");
}

TEST(AgentCommand, FindsOnlyRegularExecutableFiles) {
    TempFolder folder;
    const std::string script = folder.file("codex");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before its permissions change. A newly created file has no execute bit, hence the first
    // refusal.
    std::ofstream(script) << "#!/bin/sh\n";
    EXPECT_FALSE(AgentCommand::isExecutableFile(script));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    EXPECT_TRUE(AgentCommand::isExecutableFile(script));
    // A folder usually carries execute bits too, meaning it may be entered, so the permission
    // check alone would accept it. A missing path gives false instead of throwing.
    EXPECT_FALSE(AgentCommand::isExecutableFile(folder.path().string()));
    EXPECT_FALSE(AgentCommand::isExecutableFile(folder.file("missing")));
}

TEST(AgentCommand, BuildsCodexArgumentsInOrder) {
    // The blanks and the line break around the model must be gone from the `--model` value
    // expected below.
    AgentCommand::Request codex = request(AgentProvider::codex, "  gpt-5 \n");
    codex.performanceOnly = true;
    const std::string server = "mcp_servers.vantor-lumo.";
    // Each `-c` must be directly followed by its setting. Text values keep their inner quotes
    // while numbers and `true` stand bare. The prompt comes last, after `--`, so that a prompt
    // starting with a dash isn't read as an option.
    EXPECT_EQ(AgentCommand::arguments(codex), (Strings{"/home/u/.local/bin/codex",
                                                       "exec",
                                                       "--ignore-user-config",
                                                       "--ephemeral",
                                                       "--skip-git-repo-check",
                                                       "--sandbox",
                                                       "read-only",
                                                       "--color",
                                                       "never",
                                                       "-c",
                                                       "features.shell_tool=false",
                                                       "-c",
                                                       server + "command=\"/opt/Vantor Lumo/vantor-lumo\"",
                                                       "-c",
                                                       server + "startup_timeout_sec=60",
                                                       "-c",
                                                       server + "tool_timeout_sec=300",
                                                       "-c",
                                                       server + "required=true",
                                                       "-c",
                                                       server + "args=[\"--mcp\"]",
                                                       "-c",
                                                       server + "default_tools_approval_mode=\"approve\"",
                                                       "-c",
                                                       server + "env_vars=[]",
                                                       "-c",
                                                       server + "env.LUMO_AGENT_FAMILY=\"openai\"",
                                                       "-c",
                                                       server + "env.LUMO_AGENT_NAME=\"Lumo Codex\"",
                                                       "-c",
                                                       server + "env.LUMO_PERFORMANCE_ONLY=\"1\"",
                                                       "-c",
                                                       server + "env.LUMO_RUN_APP=\"app-1\"",
                                                       "--model",
                                                       "gpt-5",
                                                       "-o",
                                                       "/tmp/Lumo-agent-X/answer",
                                                       "--",
                                                       "Use vantor-lumo tools for app app-1. Do it."}));
}

TEST(AgentCommand, BuildsClaudeArgumentsWithTheServerConfiguration) {
    // Claude gets the server setup as one JSON argument where Codex gets separate settings. The
    // text is compared exactly, so the keys must stay in alphabetical order at every level.
    EXPECT_EQ(
        AgentCommand::arguments(request(AgentProvider::claude, "opus")),
        (Strings{"/home/u/.local/bin/claude", "--model", "opus", "--print", "--no-session-persistence",
                 "--strict-mcp-config", "--mcp-config",
                 R"({"mcpServers":{"vantor-lumo":{"args":["--mcp"],"command":"/opt/Vantor Lumo/vantor-lumo",)"
                 R"("env":{"LUMO_AGENT_FAMILY":"anthropic","LUMO_AGENT_NAME":"Lumo Claude Code",)"
                 R"("LUMO_PERFORMANCE_ONLY":"0","LUMO_RUN_APP":"app-1"}}}})",
                 "--tools", "", "--allowedTools", "mcp__vantor-lumo__*", "--permission-mode", "dontAsk",
                 "--setting-sources", "user", "--", "Use vantor-lumo tools for app app-1. Do it."}));
}

// A model of nothing but whitespace counts as not chosen. Passing `--model` with no real value
// would override the agent's own default with a blank.
TEST(AgentCommand, BlankModelsGiveNoModelArgument) {
    for (const std::string model : {"", "   ", " \n\t"})
        for (const AgentProvider provider : allAgentProviders) {
            const Strings arguments = AgentCommand::arguments(request(provider, model));
            EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--model"), 0)
                << providerTitle(provider);
        }
}

TEST(AgentCommand, ForwardsSecretsByNameOnly) {
    const Strings environment{"LUMO_VANTOR_TOKEN=sekrit-token-value", "HOME=/home/u",
                              "LUMO_DB=/data/Lumo.sqlite", "LUMO_VANTOR_URL_EXTRA=x"};
    // Names must match in full: LUMO_VANTOR_URL_EXTRA is left out though it has the LUMO_ prefix.
    // The result doesn't follow the order of the environment, where the token comes first.
    EXPECT_EQ(AgentCommand::forwardedNames(environment), (Strings{"LUMO_DB", "LUMO_VANTOR_TOKEN"}));
    // A variable that is set but empty still counts as present.
    EXPECT_EQ(AgentCommand::forwardedNames({"LUMO_ASC_CONFIG="}), Strings{"LUMO_ASC_CONFIG"});
    for (const AgentProvider provider : allAgentProviders) {
        AgentCommand::Request secretive = request(provider);
        secretive.forwarded = AgentCommand::forwardedNames(environment);
        const Strings arguments = AgentCommand::arguments(secretive);
        // Arguments show up in process listings, so no argument may hold the token's value,
        // whichever provider is used.
        for (const std::string& argument : arguments)
            EXPECT_EQ(argument.find("sekrit"), std::string::npos) << argument;
        if (provider == AgentProvider::codex) {
            EXPECT_NE(std::find(arguments.begin(), arguments.end(),
                                R"(mcp_servers.vantor-lumo.env_vars=["LUMO_DB","LUMO_VANTOR_TOKEN"])"),
                      arguments.end());
        }
    }
}

TEST(AgentCommand, KeepsAnAwkwardProgramPathOneJSONString) {
    AgentCommand::Request awkward = request(AgentProvider::codex);
    awkward.ownExecutable = R"(/home/u/My "Apps"/$HOME/`x`\lumo)";
    const Strings arguments = AgentCommand::arguments(awkward);
    // Index 12 is the value after the second `-c`. Quotes and the backslash are escaped for JSON,
    // while `$HOME` and the backticks stay as they are, since no shell expansion is expected. A
    // new argument placed earlier in the list shifts this index.
    EXPECT_EQ(arguments[12], R"(mcp_servers.vantor-lumo.command="/home/u/My \"Apps\"/$HOME/`x`\\lumo")");

    // The byte 0xff never occurs in valid UTF-8, so this path has no JSON form, and building the
    // arguments must throw instead of passing on an altered path.
    awkward.ownExecutable = "/home/u/bad\xff/lumo";
    EXPECT_THROW(AgentCommand::arguments(awkward), std::runtime_error);
}

TEST(AgentAnswer, ReadsOnlyTheTailOfAnAnswer) {
    TempFolder folder;
    const std::string path = folder.file("answer");
    // Makes exactly 20,000 bytes. The last 8,192 are three bytes of whitespace, 8,186 of 'b' and
    // three more of whitespace, so the read starts right after the final 'a' and trimming both
    // ends leaves only the 'b's.
    std::string text(20'000 - 8192, 'a');
    text += "  \n" + std::string(8192 - 6, 'b') + " \n\n";
    std::ofstream(path) << text;
    EXPECT_EQ(AgentAnswer::readTail(path), std::string(8192 - 6, 'b'));

    // A cut through a character repairs it instead of failing.
    std::ofstream(path, std::ios::trunc) << std::string(10, 'x') << "\xc3\xa9" << std::string(8191, 'y');
    // The file is 10 + 2 + 8,191 bytes long, so the last 8,192 begin at the second byte of "é".
    // That stray byte becomes U+FFFD, written here as its three UTF-8 bytes.
    EXPECT_EQ(AgentAnswer::readTail(path), "\xef\xbf\xbd" + std::string(8191, 'y'));

    // The link's target was read successfully just above, so the empty result shows that links are
    // refused, not that the content is missing.
    std::filesystem::create_symlink(path, folder.file("link"));
    EXPECT_EQ(AgentAnswer::readTail(folder.file("link")), "");
    EXPECT_EQ(AgentAnswer::readTail(folder.file("missing")), "");
}

TEST(AgentAnswer, FindsTheHandoffMarkerOfEachRole) {
    struct Case {
        std::string output;
        bool writer;
        bool asked;
        std::string body;
    };
    // A writer asks with HANDOFF_REVIEW and the other role with HANDOFF_WRITE, and only when the
    // marker fills the whole last line. A match removes the marker and the line breaks before it,
    // with "\r\n" and U+2028 counting as breaks. Otherwise the body is the output unchanged.
    const std::vector<Case> cases = {
        {"Drafted 4 languages.\nHANDOFF_REVIEW", true, true, "Drafted 4 languages."},
        {"Drafted.\r\nHANDOFF_REVIEW", true, true, "Drafted."},
        {"HANDOFF_REVIEW", true, true, ""},
        {"Reviewed.\nHANDOFF_REVIEW", false, false, "Reviewed.\nHANDOFF_REVIEW"},
        {"Reviewed.\n\nHANDOFF_WRITE", false, true, "Reviewed."},
        {"Drafted.\nHANDOFF_WRITE", true, false, "Drafted.\nHANDOFF_WRITE"},
        {"Drafted.\nHANDOFF REVIEW", true, false, "Drafted.\nHANDOFF REVIEW"},
        {"Drafted.\nend: HANDOFF_REVIEW", true, false, "Drafted.\nend: HANDOFF_REVIEW"},
        {"Drafted.\u2028HANDOFF_REVIEW", true, true, "Drafted."},
        {"", true, false, ""},
    };
    for (const Case& c : cases) {
        const AgentAnswer::Handoff handoff = AgentAnswer::handoff(c.output, c.writer);
        EXPECT_EQ(handoff.asked, c.asked) << c.output;
        EXPECT_EQ(handoff.body, c.body) << c.output;
    }
}

TEST(AgentAnswer, CountsOnlyNewSuccessfulCallsUnderTheProgramsName) {
    const auto row = [](int64_t id, std::string agent, bool ok) {
        AgentActivity activity;
        activity.id = id;
        activity.agent = std::move(agent);
        activity.ok = ok;
        return activity;
    };
    struct Case {
        std::vector<AgentActivity> rows;
        int64_t after;
        bool worked;
    };
    // A row counts only if its id is above `after`, its call succeeded and its agent is "Lumo
    // Codex", the name the Codex arguments set as LUMO_AGENT_NAME. Id 7 after 7 is therefore too
    // old, and in the third case each row fails a different condition.
    const std::vector<Case> cases = {
        {{row(8, "Lumo Codex", true)}, 7, true},
        {{row(7, "Lumo Codex", true)}, 7, false},
        {{row(9, "Lumo Codex", false), row(8, "Lumo Claude Code", true)}, 7, false},
        {{row(9, "codex", true)}, 0, false},
        {{row(1, "Lumo Codex", true)}, 0, true},
        {{}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentAnswer::passWorked(c.rows, c.after, AgentProvider::codex), c.worked);
}

TEST(AgentAnswer, QuotesTheEndOfAFailedAnswerOrElseItsDiagnostics) {
    const std::string longAnswer = std::string(500, 'x') + std::string(1000, 'y');
    // Of the 1,500 characters only the last 1,000 are quoted, which drops every 'x'. The
    // diagnostics are used only when the answer is empty, as in the next check, where exit code 0
    // is reported too.
    EXPECT_EQ(AgentAnswer::exitFailure(AgentProvider::codex, 2, longAnswer, "ignored"),
              "Codex exited (2). " + std::string(1000, 'y'));
    EXPECT_EQ(AgentAnswer::exitFailure(AgentProvider::claude, 0, "", "Not signed in."),
              "Claude Code exited (0). Not signed in.");
    // Counts characters as a reader sees them: "e" with its accent is one and the two-part flag
    // another. Counting code points would return the flag alone.
    EXPECT_EQ(AgentAnswer::lastCharacters("ae\u0301\U0001F1E9\U0001F1EA", 2), "e\u0301\U0001F1E9\U0001F1EA");
    // Diagnostics are cut shorter here, to the last 400 of 450 characters.
    EXPECT_EQ(AgentAnswer::noCallsFailure("Alpha", std::string(450, 'z')),
              "The agent made no successful Lumo calls for Alpha. Check its sign-in and run again. " +
                  std::string(400, 'z'));
}

} // namespace
} // namespace lumo::testing
