/*
 * Checks how a path decides which kind of strings is opened: one that doesn't end in a project's
 * exact extension is read as a String Catalog file, and a missing file is reported as a missing
 * catalog.
 */
#include "apptext/AppStringsSource.h"
#include "apptext/CatalogTestFolder.h"
#include "base/LumoError.h"

#include <gtest/gtest.h>

using lumo::AppStringsSource;
using lumo::LumoError;

namespace {

class StringsSource : public lumo::testing::CatalogTestFolder {};

// Turns the outcome into text, so that success and failure compare alike: a LumoError gives its
// description, a normal return gives "opened".
std::string openError(const std::string& path) {
    try {
        AppStringsSource::open(path, "app", {"de"}, false);
    } catch (const LumoError& error) {
        return error.description();
    }
    return "opened";
}

} // namespace

TEST_F(StringsSource, OpensEveryOtherPathAsAStringCatalog) {
    const std::string path =
        write("Localizable.xcstrings", R"({"sourceLanguage": "fr", "strings": {"Bonjour": {}}})");
    const auto strings = AppStringsSource::open(path, "app", {"de", "ja"}, true);
    EXPECT_FALSE(strings->isProjectExport());
    EXPECT_EQ(strings->path(), path);
    EXPECT_EQ(strings->sourceLanguage(), "fr");
    EXPECT_TRUE(strings->languages().empty()); // the languages asked for are for projects only

    // Neither an extension nor a "sourceLanguage" is needed to open.
    const std::string plain = write("Strings", R"({"strings": {}})");
    EXPECT_EQ(openError(plain), "opened");
    // The extension is compared exactly: in capitals it names no project.
    EXPECT_EQ(openError(temp.file("App.XCODEPROJ")), "No String Catalog at " + temp.file("App.XCODEPROJ"));
}
