/*
 * Checks that XLIFF documents are read, keyed and written back without loss. XLIFF::parse turns
 * XML text into units and keeps the parsed document beside them; read and readExport do the same
 * from a file or an export folder, and write saves that document again. Small documents come from
 * the helpers below, and several tests write to a temporary folder and read the result back to
 * compare. The test on real exports is skipped when its fixtures aren't there.
 */
#include "apptext/CatalogFixtures.h"
#include "apptext/ProjectStrings.h"
#include "apptext/XLIFF.h"
#include "base/LumoError.h"
#include "fakes/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>

using lumo::XLIFF;
using lumo::testing::realFixture;
using lumo::testing::realFixtures;

namespace {

// The files text goes in as it is, without escaping, so tests can pass any markup, including
// character references.
std::string xliffDocument(const std::string& files) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" "
           "version=\"1.2\">\n" +
           files + "</xliff>\n";
}

// Unit ids restart at u0 in each file, so units of two files share ids and only the file prefix of
// unitKey tells them apart. An empty language leaves the attribute out, which lets a test reach
// the default.
std::string fileElement(const std::string& original, int units, const std::string& language = "") {
    std::string text = "<file original=\"" + original + "\"" +
                       (language.empty() ? "" : " source-language=\"" + language + "\"") + "><body>";
    for (int n = 0; n < units; ++n)
        text += "<trans-unit id=\"u" + std::to_string(n) + "\"><source>s</source></trans-unit>";
    return text + "</body></file>\n";
}

// Binary mode keeps line ends as they were written, on platforms that would otherwise convert
// them.
std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(XLIFFReading, ChoosesThePrimaryFileAndKeysUnits) {
    // Ids in the primary file stay bare; those in other files get the file's path without its
    // extension in front. The first file has three units, so units[3] is the first unit of the
    // second.
    const XLIFF two = XLIFF::parse(
        xliffDocument(fileElement("en.lproj/Localizable.strings", 3, "fr") + fileElement("Localizable.xcstrings", 5, "de")),
        "two.xliff");
    EXPECT_EQ(two.primaryFile, "Localizable.xcstrings");
    EXPECT_EQ(two.sourceLanguage, "de"); // the last file's wins
    ASSERT_EQ(two.units.size(), 8u);
    EXPECT_EQ(XLIFF::unitKey(two.units[0], two.primaryFile), "en.lproj/Localizable: u0");
    EXPECT_EQ(XLIFF::unitKey(two.units[3], two.primaryFile), "u0");

    // With four units each, the catalog wins although the .strings file comes first. Neither file
    // names a source language, so it falls back to "en".
    const XLIFF tie = XLIFF::parse(
        xliffDocument(fileElement("B/Localizable.strings", 4) + fileElement("A/Localizable.xcstrings", 4)), "tie");
    EXPECT_EQ(tie.primaryFile, "A/Localizable.xcstrings");
    EXPECT_EQ(tie.sourceLanguage, "en");

    // A storyboard can't be the primary file. With no primary file, the unit gets the prefix.
    const XLIFF board = XLIFF::parse(xliffDocument(fileElement("Base.lproj/Main.storyboard", 1)), "board");
    EXPECT_EQ(board.primaryFile, std::nullopt);
    EXPECT_EQ(XLIFF::unitKey(board.units[0], board.primaryFile), "Base.lproj/Main: u0");
    XLIFF::Unit plist;
    // Only the last extension goes: the dot in the folder name App.v2 must survive.
    plist.file = "App.v2/InfoPlist.xcstrings";
    plist.id = "CFBundleName";
    EXPECT_EQ(XLIFF::unitKey(plist, std::nullopt), "App.v2/InfoPlist: CFBundleName");
}

TEST(XLIFFReading, ReadsUnitFieldsAsWritten) {
    const XLIFF read = XLIFF::parse(xliffDocument(R"(<file original="Localizable.xcstrings"><body>
<trans-unit id="a"><source> Lead and
</source><target>Ziel</target><note></note><note>second</note></trans-unit>
<group translate="no"><trans-unit id="b"><source>B<x id="1"/>b</source><target state="new"/><note>Kept</note></trans-unit></group>
<trans-unit id="c" translate="No"><source>C</source></trans-unit>
</body></file>
)"),
                                    "fields");
    ASSERT_EQ(read.units.size(), 3u);
    const auto& a = read.units[0];
    // White space around the text belongs to the string, so it is neither trimmed nor collapsed.
    EXPECT_EQ(a.source, " Lead and\n");
    EXPECT_EQ(a.target, "Ziel");
    EXPECT_EQ(a.state, std::nullopt);
    EXPECT_EQ(a.note, std::nullopt); // only the first note counts, and it is empty
    EXPECT_TRUE(a.translatable);
    const auto& b = read.units[1];
    // The text on both sides of the inline element is joined, and the element itself leaves
    // nothing behind.
    EXPECT_EQ(b.source, "Bb");
    // A target that is present but empty reads as "", which differs from the nullopt of a unit
    // without one, such as c below.
    EXPECT_EQ(b.target, "");
    EXPECT_EQ(b.state, "new");
    EXPECT_EQ(b.note, "Kept");
    // The "no" stands on the enclosing group and is inherited. Unit c comes after that group has
    // closed, so it isn't affected.
    EXPECT_FALSE(b.translatable);
    EXPECT_TRUE(read.units[2].translatable); // "No" is not "no"
    EXPECT_EQ(read.units[2].target, std::nullopt);
}

// Reading, setting targets in and writing a document nested far deeper than any export walk the
// tree in a loop: a recursion would exhaust the stack and end the program.
TEST(XLIFFReading, ReadsAndWritesADocumentNestedDeeperThanTheStackAllows) {
    // The group that says translate="no" is halfway down, so the flag has to carry through about
    // 100,000 more levels to reach unit a. Unit b follows all the closings and must be
    // translatable again.
    constexpr int depth = 200000;
    std::string groups;
    for (int level = 0; level < depth; ++level)
        groups += level == depth / 2 ? "<group translate=\"no\">" : "<group>";
    std::string closings;
    for (int level = 0; level < depth; ++level)
        closings += "</group>";
    XLIFF deep =
        XLIFF::parse(xliffDocument("<file original=\"Localizable.xcstrings\"><body>" + groups +
                                   "<trans-unit id=\"a\"><source>Hello</source></trans-unit>" + closings +
                                   "<trans-unit id=\"b\"><source>Bye</source></trans-unit></body></file>\n"),
                     "deep.xliff");
    ASSERT_EQ(deep.units.size(), 2u);
    EXPECT_FALSE(deep.units[0].translatable);
    EXPECT_TRUE(deep.units[1].translatable);

    // Sets the target in the parsed document that write() saves next. Only b is named, so a must
    // still have no target after reading back.
    lumo::ProjectStrings::applyTranslations({{"b", "Tsch\xC3\xBCss"}}, deep);
    lumo::testing::TempFolder temp;
    XLIFF::write(temp.file("deep.xliff"), *deep.doc);
    const XLIFF again = XLIFF::read(temp.file("deep.xliff"));
    ASSERT_EQ(again.units.size(), 2u);
    EXPECT_EQ(again.units[1].target, "Tsch\xC3\xBCss");
    EXPECT_EQ(again.units[0].target, std::nullopt);
}

TEST(XLIFFReading, RefusesBrokenXMLWithItsLineAndAppliesNoDTD) {
    try {
        XLIFF::parse("<xliff>\n<file>\n<trans-unit>\n</file>\n</xliff>\n", "broken.xliff");
        FAIL() << "read a broken document";
    } catch (const lumo::LumoError& error) {
        EXPECT_NE(error.message().find("broken.xliff isn't well-formed XML"), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("at line 4"), std::string::npos) << error.message();
    }
    // The document declares one entity with inline text and one that points to a file. Neither may
    // be filled in: the source must show neither the inline text nor any of the file's content.
    const XLIFF entity = XLIFF::parse(R"(<?xml version="1.0"?>
<!DOCTYPE xliff [<!ENTITY boom "expanded"><!ENTITY outside SYSTEM "file:///etc/passwd">]>
<xliff><file original="Localizable.xcstrings"><trans-unit id="a"><source>&boom;&outside;</source></trans-unit></file></xliff>
)",
                                      "entity");
    ASSERT_EQ(entity.units.size(), 1u);
    EXPECT_EQ(entity.units[0].source.find("expanded"), std::string::npos);
    EXPECT_EQ(entity.units[0].source.find("root:"), std::string::npos);
    EXPECT_THROW(XLIFF::read("/nonexistent/de.xliff"), lumo::LumoError);
}

// A number the parser can't write as a character would give a key of broken UTF-8 (or one cut at a
// NUL, or wrapped around 32 bits) that reads back as another key.
TEST(XLIFFReading, RefusesCharacterReferencesThatNameNoCharacter) {
    // The values lie past the last code point, 0x10FFFF, at both ends of the surrogate range, or
    // at zero. 4294967361 is 2^32 + 65, which would become the letter A if it wrapped around 32
    // bits. The long run of zeros also tests how the message shortens a reference.
    for (const std::string reference : {"&#99999999;", "&#x110000;", "&#xD800;", "&#xdfff;", "&#0;",
                                        "&#4294967361;", "&#000000000000000000000000000000;"}) {
        // Ids and text are tried separately, so a check that covers just one of them fails here.
        for (const bool inAttribute : {true, false}) {
            const std::string unit =
                inAttribute ? "<trans-unit id=\"a" + reference + "b\"><source>s</source></trans-unit>"
                            : "<trans-unit id=\"a\"><source>a" + reference + "b</source></trans-unit>";
            try {
                XLIFF::parse(xliffDocument("<file original=\"Localizable.xcstrings\"><body>" + unit +
                                           "</body></file>"),
                             "de.xliff");
                ADD_FAILURE() << "read " << reference;
            } catch (const lumo::LumoError& error) {
                // Mirrors the message: a reference of more than 24 bytes is cut to its first 20
                // and an ellipsis.
                const std::string shown =
                    reference.size() > 24 ? reference.substr(0, 20) + "\u2026" : reference;
                EXPECT_EQ(error.message(),
                          "de.xliff holds the character reference " + shown +
                              ", which names no Unicode character. Export the project's strings again.");
            }
        }
    }
    // Real characters, and text that only looks like a reference, read as before.
    const XLIFF fine = XLIFF::parse(
        xliffDocument(
            R"(<file original="Localizable.xcstrings"><body><trans-unit id="&#x10FFFF;&#xD7FF;&#10;">)"
            R"(<source>&amp;#0;<![CDATA[&#0;]]>&#128512;&#x;&#;&#12</source></trans-unit></body></file>)"),
        "fine");
    ASSERT_EQ(fine.units.size(), 1u);
    // The highest code point, the last one before the surrogates, and a line feed: the valid
    // neighbours of the values refused above.
    EXPECT_EQ(fine.units[0].id, "\U0010FFFF\xED\x9F\xBF\n");
    // An escaped ampersand and a CDATA section yield the characters &#0; as plain text, not as a
    // reference. Forms without digits or without the closing semicolon also stay as written.
    EXPECT_EQ(fine.units[0].source, "&#0;&#0;\U0001F600&#x;&#;&#12");
}

TEST(XLIFFReading, ReadsRealExports) {
    // Skipping keeps the suite usable on a machine without the exports; the macro returns from the
    // test at once.
    if (!std::filesystem::exists(realFixture("tyeen__mastoot-localizations__ja.xliff")))
        GTEST_SKIP() << "no real exports in " << realFixtures();
    const XLIFF strings = XLIFF::read(realFixture("tyeen__mastoot-localizations__ja.xliff"));
    ASSERT_FALSE(strings.units.empty());
    // The predicate returns the optional itself, so it tests that a note is present, whatever it
    // says.
    EXPECT_TRUE(std::all_of(strings.units.begin(), strings.units.end(), [](const auto& unit) { return unit.note; }));
    EXPECT_TRUE(std::any_of(strings.units.begin(), strings.units.end(), [](const auto& unit) { return !unit.target; }));

    const XLIFF catalogs = XLIFF::read(realFixture("BenRiceM__Ketchup-Localisation__ja.xliff"));
    EXPECT_TRUE(std::any_of(catalogs.units.begin(), catalogs.units.end(),
                            [](const auto& unit) { return unit.state == "needs-review-l10n"; }));
    EXPECT_TRUE(std::any_of(catalogs.units.begin(), catalogs.units.end(),
                            [](const auto& unit) { return unit.id.find('\n') != std::string::npos; }));

    // Written back unchanged, the documents read the same, ids with line feeds included.
    lumo::testing::TempFolder temp;
    // Compares what is read rather than the bytes, since writing may escape white space
    // differently from the original file.
    for (const XLIFF* document : {&strings, &catalogs}) {
        XLIFF::write(temp.file("copy.xliff"), *document->doc);
        const XLIFF again = XLIFF::read(temp.file("copy.xliff"));
        EXPECT_EQ(again.units, document->units);
        EXPECT_EQ(again.primaryFile, document->primaryFile);
        EXPECT_EQ(again.sourceLanguage, document->sourceLanguage);
    }
}

TEST(XLIFFReading, ReadsAnExportFolderByPackageName) {
    lumo::testing::TempFolder temp;
    // An empty folder and a missing one both give an empty list, not an error.
    EXPECT_TRUE(XLIFF::readExport(temp.path().string()).empty());
    EXPECT_TRUE(XLIFF::readExport(temp.file("missing")).empty());
    // The languages are created out of order to show that the result is sorted. The package named
    // "no code" isn't a language code and must be left out, as must the loose notes.txt below.
    for (const std::string language : {"fr", "de", "no code"}) {
        const auto folder = temp.path() / (language + ".xcloc") / "Localized Contents";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // readExport opens it.
        std::ofstream(folder / (language + ".xliff")) << xliffDocument(fileElement("Localizable.xcstrings", 1, language));
    }
    std::ofstream(temp.file("notes.txt")) << "notes";
    const auto documents = XLIFF::readExport(temp.path().string());
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].first, "de");
    EXPECT_EQ(documents[1].first, "fr");
    EXPECT_EQ(documents[1].second.sourceLanguage, "fr");

    // Replaces the good French file with an unclosed element. One unreadable document fails the
    // whole call; it isn't dropped from the list without a word.
    std::ofstream(temp.file("fr.xcloc/Localized Contents/fr.xliff")) << "<xliff>";
    EXPECT_THROW(XLIFF::readExport(temp.path().string()), lumo::LumoError);
}

TEST(XLIFFWriting, EscapesWhiteSpaceInsideAttributeValuesAndCarriageReturnsInText) {
    struct Case {
        std::string in;
        std::string out;
    };
    // An XML parser turns a raw line feed or tab in an attribute into a space, and a raw carriage
    // return in text into a line feed, so only references survive reading back. White space
    // between attributes and inside comments stays. References don't work in CDATA, so the section
    // is closed, the reference written and the section opened again. In the row with it's, the
    // apostrophe must not end the double-quoted value.
    const std::vector<Case> cases{
        {"<a id=\"x\ny\">t\nu</a>", "<a id=\"x&#10;y\">t\nu</a>"},
        {"<a id=\"it's\tok\">", "<a id=\"it's&#9;ok\">"},
        {"<a id='say \"hi\"\r'>", "<a id='say \"hi\"&#13;'>"},
        {"<!-- a > \"b\n\" --><a id=\"\n\">", "<!-- a > \"b\n\" --><a id=\"&#10;\">"},
        {"<a\n  id=\"1\"\n/>", "<a\n  id=\"1\"\n/>"},
        {"x <!-", "x <!-"},
        {"<!-\"\n\"", "<!-\"&#10;\""}, // too short for a comment: a tag
        {"<a>x\r\ny\r</a>", "<a>x&#13;\ny&#13;</a>"},
        {"<!--\r--><a><![CDATA[\"\r<b>]]>\r</a>", "<!--\r--><a><![CDATA[\"]]>&#13;<![CDATA[<b>]]>&#13;</a>"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(XLIFF::escapeAttributeWhitespace(in), out) << in;
}

TEST(XLIFFWriting, SavesLineBreaksInAttributesAsReferences) {
    lumo::testing::TempFolder temp;
    // Parsing turns the reference in the id into a real line feed, so write() has to produce the
    // reference anew.
    XLIFF document = XLIFF::parse(
        xliffDocument("<file original=\"Localizable.xcstrings\"><trans-unit id=\"a&#10;b\"><source>x\ny</source>"
                      "</trans-unit></file>\n"),
        "doc");
    XLIFF::write(temp.file("out.xliff"), *document.doc);
    const std::string written = readWhole(temp.file("out.xliff"));
    EXPECT_NE(written.find("id=\"a&#10;b\""), std::string::npos) << written;
    // A line feed in element text survives parsing, so it stays raw.
    EXPECT_NE(written.find("<source>x\ny</source>"), std::string::npos) << written;
    EXPECT_TRUE(written.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff")) << written;
    // Without the reference in the file, the id would come back as "a b" and no longer match its
    // key.
    EXPECT_EQ(XLIFF::read(temp.file("out.xliff")).units[0].id, "a\nb");
}
