/*
 * Tests the source hint that looks through a project's Swift files for text shown on screen but
 * left out of the localization export. The lexer tests come first, since scanning needs literals
 * split from code and comments; then come previews, accepted keys and patterns, and last whole
 * scans of small projects on disk. Scan results are compared by file, line and text, so the Swift
 * samples and the expected line numbers must change together.
 */
#include "apptext/AppTextHints.h"
#include "base/Text.h"
#include "fakes/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using lumo::AppTextHints;
using lumo::Text;

namespace {

using Example = AppTextHints::Example;

// Lexes in UTF-16 units, the unit in which literal ranges are counted, and keeps just the texts.
std::vector<std::string> literalTexts(const std::string& source) {
    std::vector<std::string> texts;
    for (const auto& literal : AppTextHints::lex(Text::utf16(source)).literals)
        texts.push_back(literal.text);
    return texts;
}

TEST(AppTextHintsLexer, FindsLiteralsOutsideCommentsAndKeepsTheLayout) {
    // Comments nest, and "//" inside a literal starts none. In literal text \n and \" are decoded,
    // while \t and interpolations stay as written. A literal that never closes runs to the end of
    // the source, and a comment that never closes hides the rest.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"let a = \"One\" // \"Two\"\nlet b = \"Three\"", {"One", "Three"}},
        {"/* outer /* inner \"No\" */ still \"No\" */ \"Yes\"", {"Yes"}},
        {"let url = \"http://x\" + \"After\"", {"http://x", "After"}},
        {"let raw = #\"say \"hi\"\"# + \"x\"", {"say \"hi\"", "x"}},
        {"let s = \"line\\nbreak \\\"quoted\\\" \\t\"", {"line\nbreak \"quoted\" \\t"}},
        {"let m = \"\"\"\n  Many\n  \"\"\" + \"x\"", {"\n  Many\n  ", "x"}},
        {"let n = \"Hi \\(name)!\"", {"Hi \\(name)!"}},
        {"let open = \"never closed", {"never closed"}},
        {"/* never closed \"x\"", {}},
        {"let e = \"\" + ##", {""}},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(literalTexts(source), expected) << source;
        const auto units = Text::utf16(source);
        const auto lexed = AppTextHints::lex(units);
        // The code copy has the length of the source and its line breaks in the same places, so an
        // offset found in one holds in the other and line numbers can be counted in either.
        ASSERT_EQ(lexed.code.size(), units.size()) << source;
        for (std::size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ(lexed.code[i] == u'\n', units[i] == u'\n') << source << " at " << i;
    }
    // The range covers the delimiters: #"a"# starts at offset 4 and takes 5 units, though its text
    // is the single letter a. Literal and comment are both blanked with spaces.
    const auto lexed = AppTextHints::lex(u"x = #\"a\"# // c");
    ASSERT_EQ(lexed.literals.size(), 1u);
    EXPECT_EQ(lexed.literals[0].range.location, 4);
    EXPECT_EQ(lexed.literals[0].range.length, 5);
    EXPECT_EQ(lexed.code, u"x =           ");
}

TEST(AppTextHintsLexer, BraceRangesSpanTheirBodyOrNothing) {
    // The outer brace opens at offset 2 and closes at 14, so the range has 13 units, both braces
    // included. When the inner brace closes but the outer doesn't, the length is 0.
    EXPECT_EQ(AppTextHints::braceRange(u"a { b { c } d } e", 2).length, 13);
    EXPECT_EQ(AppTextHints::braceRange(u"a { b { c } d", 2).length, 0);
}

TEST(AppTextHintsText, PreviewsSummariesLabelsAndAcceptedKeys) {
    // Each interpolation becomes one ellipsis. Parentheses are matched, so the inner call in
    // \(f(x)) doesn't end it early.
    EXPECT_EQ(AppTextHints::preview("Hello \\(user.name), you have \\(f(x)) items"), "Hello \u2026, you have \u2026 items");
    // The written escape \n and real white space both shrink to one space, and the ends are
    // trimmed.
    EXPECT_EQ(AppTextHints::preview("  two\\nlines \n\t here "), "two lines here");
    // The limit is 90 characters including the ellipsis: 120 letters are cut to 89 plus the mark,
    // while exactly 90 stay whole.
    const std::string long120(120, 'a');
    EXPECT_EQ(AppTextHints::preview(long120), std::string(89, 'a') + "\u2026");
    EXPECT_EQ(AppTextHints::preview(std::string(90, 'a')), std::string(90, 'a'));

    EXPECT_EQ(AppTextHints::summary({{}, {}, {}}, true),
              "3 texts may not be translatable yet. Source hint only; this can miss text and can include text that "
              "is never shown.");
    EXPECT_EQ(AppTextHints::summary({{}}, false),
              "Source hint unavailable. Choose the Xcode project to check plain text in Swift files.");

    // The label uses the file name without folder or extension; the quoted key keeps the full
    // relative path, so files of the same name stay distinct.
    const Example example{"App/Views/Home.swift", 12, "Caf\u00e9 open"};
    EXPECT_EQ(example.label(), "Home, line 12");
    EXPECT_EQ(example.quotedKey(), "App/Views/Home.swift:12 \"Caf\u00e9 open\"");
    // An example is accepted by its place, by its text in either Unicode form, or by the whole
    // quoted key on a line among blank ones.
    for (const char* setting :
         {"App/Views/Home.swift:12", "Cafe\u0301 open", "x\n\nApp/Views/Home.swift:12 \"Caf\u00e9 open\"\n"})
        EXPECT_TRUE(example.isAccepted(AppTextHints::acceptedKeys(setting))) << setting;
    for (const std::optional<std::string>& setting : {std::optional<std::string>(), std::optional<std::string>(
                                                         "App/Views/Home.swift:13\n Caf\u00e9 open")})
        EXPECT_FALSE(example.isAccepted(AppTextHints::acceptedKeys(setting)));
}

TEST(AppTextHintsText, PatternsCompileOnceAndABadOneMatchesNothing) {
    // Equal pointers show that the second call got the pattern already compiled.
    EXPECT_EQ(AppTextHints::pattern(R"(\bText\()"), AppTextHints::pattern(R"(\bText\()"));
    EXPECT_EQ(AppTextHints::pattern("(unclosed"), nullptr);
    EXPECT_TRUE(AppTextHints::regexMatches("(unclosed", u"(unclosed").empty());
    // groups[0] is the first capture, not the whole match. In "xb" the branch for a takes no part
    // and b is found at offset 1.
    const auto matches = AppTextHints::regexMatches(R"((a)|(b))", u"xb");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_FALSE(matches[0].groups[0].matched());
    EXPECT_EQ(matches[0].groups[1].start, 1);
}

// Lays out a project folder "App" with its .xcodeproj inside. Swift files go beside the project,
// and the scan reports their paths relative to "App".
class AppTextHintsScan : public ::testing::Test {
protected:
    // May be called again within a test, since creating folders that exist is no error.
    std::string project() {
        std::filesystem::create_directories(temp.path() / "App" / "App.xcodeproj");
        return (temp.path() / "App" / "App.xcodeproj").string();
    }
    // Writes in binary, so that the CRLF line ends and the invalid byte some tests need arrive
    // unchanged.
    void write(const std::string& file, const std::string& text) {
        const auto path = temp.path() / "App" / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    lumo::testing::TempFolder temp;
};

const char* const homeSwift = R"swift(import SwiftUI

struct HomeView: View {
    let greeting = "Good morning"
    let unused = "Never shown anywhere"
    var body: some View {
        VStack {
            Text("Plain key")
            Text(verbatim: "Verbatim phrase")
            Text(String("Wrapped phrase"))
            Text(greeting)
            Text(amount + " today")
            // Text(verbatim: "Commented out")
            /* outer /* inner */ Text(verbatim: "Still comment") */
            Text(String(localized: "Localized title"))
            Text(verbatim: "https://example.com")
            Text(verbatim: "%@")
            Text(verbatim: "OK")
            Text(card.subtitle)
            Text(card.title)
            ForEach(Frequency.allCases, id: \.self) { Text($0.rawValue) }
        }
    }
}
)swift";

// Holds the text that Home.swift shows by name alone, so finding it takes a search across files.
// "Not displayed", the date format and the localized string are there to be passed over.
const char* const modelsSwift = R"swift(struct Card {
    let title: String
    var subtitle: String { "Computed subtitle" }
    var hidden: String { "Not displayed" }
}

enum Frequency: String, CaseIterable {
    case daily = "Daily", weekly = "Weekly"
    case monthly = "Monthly"
}

func makeCard() -> Card {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy MMMM dd"
    _ = NSLocalizedString("Settings key", comment: "Settings screen title")
    return Card(title: "Card title")
}
)swift";

TEST_F(AppTextHintsScan, ReportsShownLiteralsThatSkipTheExport) {
    const auto path = project();
    write("Sources/Views/Home.swift", homeSwift);
    write("Sources/Models.swift", modelsSwift);
    write("Top.swift", "// header\r\n\r\nlet t = Text(verbatim: \"Third line\")\r\n");
    // The byte FF can't occur in UTF-8, so this file gives a note and the rest of the scan goes
    // on.
    write("Sources/Broken.swift", "let x = Text(verbatim: \"Hidden \xff\")\n");

    const auto check = AppTextHints::scan(path);
    EXPECT_TRUE(check.scanned);
    const std::string models = "Sources/Models.swift";
    const std::string home = "Sources/Views/Home.swift";
    EXPECT_EQ(check.examples, (std::vector<Example>{{models, 3, "Computed subtitle"},
                                                    {models, 8, "Daily"},
                                                    {models, 9, "Monthly"},
                                                    {models, 16, "Card title"},
                                                    {home, 4, "Good morning"},
                                                    {home, 9, "Verbatim phrase"},
                                                    {home, 10, "Wrapped phrase"},
                                                    {home, 12, " today"},
                                                    {home, 18, "OK"},
                                                    {"Top.swift", 3, "Third line"}}));
    EXPECT_EQ(check.notes, std::vector<std::string>{"Sources/Broken.swift: not UTF-8 text; skipped."});
}

TEST_F(AppTextHintsScan, ShownEnumsNeedTheirListAndRawValues) {
    const auto path = project();
    write("Models.swift", modelsSwift);
    EXPECT_EQ(AppTextHints::scan(path).examples, std::vector<Example>{})
        << "nothing shows the names or lists the enum";
    // This lists the enum's cases but shows another property, so its raw values don't count as
    // shown yet.
    write("List.swift", "let v = ForEach(Frequency.allCases) { Text($0.title) }\n");
    EXPECT_EQ(AppTextHints::scan(path).examples, std::vector<Example>{}) << "no .rawValue anywhere";
    // A use of .rawValue in a third file completes the evidence: the listing and the raw value
    // needn't stand together.
    write("Raw.swift", "let r = f.rawValue\n");
    EXPECT_EQ(AppTextHints::scan(path).examples,
              (std::vector<Example>{{"Models.swift", 8, "Daily"}, {"Models.swift", 9, "Monthly"}}));
}

TEST_F(AppTextHintsScan, NothingToScanIsNoScan) {
    EXPECT_FALSE(AppTextHints::scan(project()).scanned) << "a project without Swift files";
    write("Sources/A.swift", "let a = Text(verbatim: \"Some text\")\n");
    // The App folder now holds a Swift file, yet a plain folder, a workspace that doesn't exist
    // and a catalog path each give no scan: the path must name an existing project.
    for (const auto& path : {(temp.path() / "App").string(), (temp.path() / "App" / "Missing.xcworkspace").string(),
                             (temp.path() / "Localizable.xcstrings").string()})
        EXPECT_FALSE(AppTextHints::scan(path).scanned) << path;
    EXPECT_EQ(AppTextHints::scan(project()).examples.size(), 1u);
    EXPECT_EQ(AppTextHints::scan(project() + "/../App.xcodeproj").examples.size(), 1u) << "paths are standardized";
}

} // namespace
