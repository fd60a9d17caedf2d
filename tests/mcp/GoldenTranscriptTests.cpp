// Golden transcripts through the real program over pipes: request lines in, reply lines out.
// A transcript file holds "env NAME=value" lines, "> " request lines (sent as they stand) and "< "
// reply lines (compared as JSON values, since member order carries no meaning).
#include "fakes/TempFolder.h"
#include "mcp/ServerProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using nlohmann::json;

namespace {

struct Transcript {
    std::map<std::string, std::string> environment;
    std::string input;
    std::vector<std::string> replies;
};

Transcript readTranscript(const std::filesystem::path& path) {
    Transcript transcript;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.starts_with("env ")) {
            const auto equals = line.find('=');
            transcript.environment[line.substr(4, equals - 4)] = line.substr(equals + 1);
        } else if (line.starts_with(">")) {
            transcript.input += (line.size() > 2 ? line.substr(2) : "") + "\n";
        } else if (line.starts_with("< ")) {
            transcript.replies.push_back(line.substr(2));
        }
    }
    return transcript;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> split;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        split.push_back(line);
    return split;
}

std::vector<std::string> transcriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(LUMO_SOURCE_DIR "/tests/mcp/transcripts"))
        if (entry.path().extension() == ".transcript") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenTranscript : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(GoldenTranscript, RepliesMatchLineForLine) {
    auto transcript = readTranscript(LUMO_SOURCE_DIR "/tests/mcp/transcripts/" + GetParam() + ".transcript");
    lumo::testing::TempFolder temp;
    transcript.environment["LUMO_DB"] = temp.file("Lumo.sqlite");
    const auto run = lumo::testing::runServer({"--mcp"}, transcript.environment, transcript.input);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, "");
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.back(), '\n');
    const auto replies = lines(run.output);
    ASSERT_EQ(replies.size(), transcript.replies.size()) << run.output;
    for (size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(json::parse(replies[i]), json::parse(transcript.replies[i]))
            << "reply " << i + 1 << ": " << replies[i];
    }
}

INSTANTIATE_TEST_SUITE_P(MCP, GoldenTranscript, ::testing::ValuesIn(transcriptNames()),
                         [](const auto& info) { return info.param; });
