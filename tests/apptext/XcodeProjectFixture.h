#pragma once

#include "apptext/CatalogFixtures.h"
#include "apptext/LocalizationRunner.h"
#include "fakes/ManualClock.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace lumo::testing {

// A small Xcode project in a private folder, the program's database and cache folders beside it,
// and the fake xcrun (tests/fakes/fake-xcrun) in place of the real one, handing out the packages
// the test prepares and recording every run.
class XcodeProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(temp.path() / "packages");
        std::filesystem::create_directories(temp.path() / "tmp");
        environment("XDG_CACHE_HOME", temp.file("cache"));
        environment("LUMO_DB", temp.file("data/Lumo.sqlite"));
        environment("TMPDIR", temp.file("tmp"));
        environment("FAKE_XCRUN_RECORD", temp.file("record.txt"));
        environment("FAKE_XCRUN_PACKAGES", temp.file("packages"));
        useRunner(fakeXcrun());
    }

    void TearDown() override { LocalizationRunner::setShared(nullptr); }

    static std::string fakeXcrun() { return std::string(LUMO_SOURCE_DIR) + "/tests/fakes/fake-xcrun"; }

    void useRunner(const std::string& xcrun, double timeout = 60) {
        LocalizationRunner::Options options;
        options.xcrun = xcrun;
        options.timeout = timeout;
        options.sleeper = &sleeper;
        LocalizationRunner::setShared(std::make_shared<const LocalizationRunner>(options));
    }

    void environment(const char* name, const std::optional<std::string>& value) {
        scoped_.push_back(std::make_unique<ScopedEnvironment>(name, value));
    }

    // "<folder>/App.xcodeproj" with a project file naming the regions and the development region.
    std::string makeProject(const std::string& folder = "App", const std::string& regions = "en, Base, fr",
                            const std::string& development = "en") const {
        const auto project = temp.path() / folder / "App.xcodeproj";
        std::filesystem::create_directories(project);
        write((project / "project.pbxproj").string(),
              "// !$*UTF8*$!\n{\n\tdevelopmentRegion = " + development + ";\n\tknownRegions = (\n\t\t" + regions +
                  ",\n\t);\n\tPRODUCT_BUNDLE_IDENTIFIER = com.example.app;\n}\n");
        write((temp.path() / folder / "Sources" / "App.swift").string(), "let title = \"Hello\"\n");
        return project.string();
    }

    // A package the fake's export hands out for the language.
    void addPackage(const std::string& language, const std::string& xliff) const {
        const auto contents = temp.path() / "packages" / (language + ".xcloc") / "Localized Contents";
        std::filesystem::create_directories(contents);
        write((contents / (language + ".xliff")).string(), xliff);
    }

    // One XLIFF document of an export from a string catalog, with the units' inner XML.
    static std::string xliff(const std::string& language, const std::string& units,
                             const std::string& file = "App/Localizable.xcstrings") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
               "  <file original=\"" + file + "\" source-language=\"en\" target-language=\"" + language +
               "\" datatype=\"plaintext\">\n    <body>\n" + units + "    </body>\n  </file>\n</xliff>\n";
    }
    static std::string unit(const std::string& id, const std::string& source, const std::string& target = {},
                            const std::string& state = "translated") {
        std::string text = "      <trans-unit id=\"" + id + "\" xml:space=\"preserve\">\n        <source>" + source +
                           "</source>\n";
        if (!target.empty())
            text += "        <target state=\"" + state + "\">" + target + "</target>\n";
        return text + "      </trans-unit>\n";
    }

    // The fake's runs, one line each, arguments joined by "|".
    std::vector<std::string> runs() const {
        std::vector<std::string> lines;
        std::ifstream file(temp.file("record.txt"));
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    static void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string contents(const std::string& path) { return fileContents(path); }

    // A thread that requests the stop once a hung run of the fake has started (its child wrote its pid
    // to the file); never later than a few seconds.
    static std::thread stopOnceHung(std::stop_source& stop, const std::string& pidFile) {
        return std::thread([&stop, pidFile] {
            for (int attempt = 0; attempt < 2000 && contents(pidFile).empty(); ++attempt)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stop.request_stop();
        });
    }

    TempFolder temp;
    RecordingSleeper sleeper;

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> scoped_;
};

} // namespace lumo::testing
