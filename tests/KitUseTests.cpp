// The screens' fonts, translucent colours and cut texts are the kit's: no screen gives a font a size
// by number, a colour an alpha of its own or a line a cut of the font metrics', so a size, an opacity
// or the way a text is cut is written once, in the kit.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path interface = std::filesystem::path(LUMO_SOURCE_DIR) / "src/app/ui";

// The kit's own folders, which define the fonts and colours the screens use.
const std::set<std::string> kitFolders{"components", "table", "charts"};

struct Found {
    std::string file;
    int line;
    std::string text;
};

// Every line of the screens' sources, comments aside, that holds one of `words` and matches `pattern`.
std::vector<Found> screenLinesMatching(const std::vector<std::string>& words, const std::regex& pattern) {
    std::vector<Found> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(interface)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = std::filesystem::relative(entry.path(), interface);
        const std::string name = relative.generic_string();
        if (kitFolders.contains(relative.begin()->string())) continue;
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        int number = 0;
        for (std::string line; std::getline(file, line);) {
            ++number;
            const std::string code = line.substr(0, line.find("//"));
            const bool mayMatch = std::any_of(words.begin(), words.end(),
                                              [&code](const std::string& word) { return code.find(word) != code.npos; });
            if (mayMatch && std::regex_search(code, pattern)) found.push_back({name, number, line});
        }
    }
    return found;
}

std::string listed(const std::vector<Found>& found) {
    std::string text;
    for (const Found& each : found)
        text += "\n  " + each.file + ":" + std::to_string(each.line) + ": " + each.text;
    return text;
}

} // namespace

TEST(KitUse, ScreensGiveNoFontASizeByNumber) {
    ASSERT_TRUE(std::filesystem::is_directory(interface / "components")) << "the sources were not found";
    // A number anywhere in the size: a literal, or one of two chosen by a condition.
    const std::regex rawSize(R"(\b(font|tabularFont)\([^,()]*\b[0-9]+|\bset(Pixel|Point)Size(F)?\()");
    const auto found = screenLinesMatching({"ont(", "Size"}, rawSize);
    EXPECT_TRUE(found.empty()) << "name the size with a TextStyle of the kit:" << listed(found);
}

TEST(KitUse, ScreensSetNoAlphaOfTheirOwn) {
    const std::regex rawAlpha(
        R"(\.setAlpha(F)?\(|\bQColor\(\s*[^,()]+,\s*[^,()]+,\s*[^,()]+,|\bQColor::fromRgb[aF]?\(\s*[^,()]+,\s*[^,()]+,\s*[^,()]+,)");
    const auto found = screenLinesMatching({"Alpha", "QColor"}, rawAlpha);
    EXPECT_TRUE(found.empty()) << "take the colour at its opacity from Theme::translucent or a tone's fill:"
                               << listed(found);
}

TEST(KitUse, ScreensCutNoTextThemselves) {
    // One line cut with "…" the way every cut text in the window is: RowText, TextCut or a label's own.
    const auto found = screenLinesMatching({"elidedText"}, std::regex(R"(\belidedText\()"));
    EXPECT_TRUE(found.empty()) << "cut a painted line with RowText::cut:" << listed(found);
}
