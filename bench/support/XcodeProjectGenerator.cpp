/*
 * Produces synthetic localization inputs of a chosen size: a project tree on disk and an XLIFF
 * text in memory. Contents derive from counters alone, so equal arguments give equal output.
 */
#include "support/XcodeProjectGenerator.h"

#include <filesystem>
#include <fstream>

namespace lumo::bench {

namespace {

// The loops below stop at 40, the length of this table; change both together.
const char* const languageCodes[] = {"ar", "ca", "cs", "da", "de", "el", "es", "es-419", "fi", "fr",
                                     "fr-CA", "he", "hi", "hr", "hu", "id", "it", "ja", "ko", "ms",
                                     "nb", "nl", "pl", "pt-BR", "pt-PT", "ro", "ru", "sk", "sv", "th",
                                     "tr", "uk", "vi", "zh-Hans", "zh-Hant", "zh-HK", "bg", "et", "lt", "lv"};

// Creating the parents first lets callers name a file in a folder that does not exist yet, which
// is also how App.xcodeproj comes to be a folder.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

std::string writeXcodeProject(const std::string& folder, int sourceFiles, int languages) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(folder) / "App";
    std::string regions = "en, Base";
    for (int n = 0; n < languages && n < 40; ++n)
        regions += std::string(", \"") + languageCodes[n] + "\"";
    writeText(root / "App.xcodeproj/project.pbxproj",
              "// !$*UTF8*$!\n{\n\tdevelopmentRegion = en;\n\tknownRegions = (\n\t\t" + regions +
                  ",\n\t);\n\tPRODUCT_BUNDLE_IDENTIFIER = com.example.app;\n}\n");
    // Starts at 1 for the project file. With 100 files and 10 languages the count reaches 21, and
    // 79 Swift files follow, View0 to View78. When the languages alone reach sourceFiles, no Swift
    // file is written and the total may exceed it.
    int written = 1;
    for (int n = 0; n < languages && n < 40; ++n) {
        const fs::path lproj = root / "Resources" / (std::string(languageCodes[n]) + ".lproj");
        writeText(lproj / "Localizable.strings", "\"Hello\" = \"Hello\";\n\"Bye\" = \"Bye\";\n");
        writeText(lproj / "InfoPlist.strings", "\"CFBundleName\" = \"App\";\n");
        written += 2;
    }
    for (int n = 0; written < sourceFiles; ++n, ++written)
        writeText(root / "Sources" / ("Module" + std::to_string(n / 50)) / ("View" + std::to_string(n) + ".swift"),
                  "import SwiftUI\n\nstruct View" + std::to_string(n) +
                      ": View {\n    var body: some View { Text(\"Hello " + std::to_string(n) + "\") }\n}\n");
    // Left out of the count, so the tree holds one file more than it.
    writeText(root / "README.md", "not fingerprinted\n");
    return (root / "App.xcodeproj").string();
}

std::string xliffWithUnits(int units) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff xmlns=\"urn:oasis:names:tc:xliff:document:"
                       "1.2\" version=\"1.2\">\n  <file original=\"App/Localizable.xcstrings\" source-language=\"en\" "
                       "target-language=\"de\" datatype=\"plaintext\">\n    <body>\n";
    for (int n = 0; n < units; ++n) {
        const std::string id = "Text number " + std::to_string(n) + " with %@";
        text += "      <trans-unit id=\"" + id + "\" xml:space=\"preserve\">\n        <source>" + id + "</source>\n";
        // Units 0, 3, 6 and so on stay untranslated, so 4 units give 2 targets.
        if (n % 3 != 0) text += "        <target state=\"translated\">Text Nummer " + std::to_string(n) + " mit %@</target>\n";
        text += "        <note>Shown on screen " + std::to_string(n % 40) + "</note>\n      </trans-unit>\n";
    }
    return text + "    </body>\n  </file>\n</xliff>\n";
}

} // namespace lumo::bench
