// What agents read stays findable: a sentence of the server's answers, tool descriptions, prompts and
// briefs stands whole on a line of the source, so searching the code for a sentence an agent quoted
// finds it. A string literal that goes on in the next literal ends where a sentence or a line ends.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path lumokit = std::filesystem::path(LUMO_SOURCE_DIR) / "src" / "lumokit";

// The files whose texts agents read: the server's and the screenshot engine's, and the briefs.
std::vector<std::filesystem::path> agentFacingFiles() {
    std::vector<std::filesystem::path> files{lumokit / "apptext/CodeFixBrief.cpp", lumokit / "apptext/WorkSummary.cpp",
                                             lumokit / "impact/VisibilityTexts.cpp"};
    for (const char* folder : {"mcp", "screenshots"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(lumokit / folder))
            if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
                files.push_back(entry.path());
    return files;
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The literals of the text that go on in a literal on a later line without ending a sentence.
std::vector<std::string> sentencesBrokenAcrossLines(const std::string& text) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    static const std::regex sentenceEnd(R"re((\\n|[.:;?!]|\.\))\s?$)re");
    std::vector<std::string> broken;
    std::smatch previous;
    bool havePrevious = false;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
        const std::smatch& current = *it;
        if (havePrevious) {
            const std::string between(previous[0].second, current[0].first);
            const bool goesOnBelow = between.find('\n') != std::string::npos &&
                                     between.find_first_not_of(" \t\n") == std::string::npos;
            if (goesOnBelow && !std::regex_search(previous[1].str(), sentenceEnd)) broken.push_back(previous[1].str());
        }
        previous = current;
        havePrevious = true;
    }
    return broken;
}

} // namespace

TEST(AgentSentences, StandWholeOnALineOfTheSource) {
    const auto files = agentFacingFiles();
    ASSERT_GT(files.size(), 50u) << "the server's files were not read";
    for (const auto& path : files)
        for (const std::string& literal : sentencesBrokenAcrossLines(contents(path)))
            ADD_FAILURE() << std::filesystem::relative(path, lumokit).string() << ": a sentence goes on below \""
                          << literal.substr(literal.size() > 60 ? literal.size() - 60 : 0) << "\"";
}

TEST(AgentSentences, ABrokenSentenceIsFound) {
    EXPECT_EQ(sentencesBrokenAcrossLines("f(\"Call get_board \"\n  \"first.\");").size(), 1u);
    EXPECT_TRUE(sentencesBrokenAcrossLines("f(\"Call get_board first. \"\n  \"Then propose.\");").empty());
    EXPECT_TRUE(sentencesBrokenAcrossLines("f(\"One line.\\n\"\n  \"Next line\");").empty());
    EXPECT_TRUE(sentencesBrokenAcrossLines("f(\"same \" \"line\");").empty()) << "only a break across lines counts";
}
