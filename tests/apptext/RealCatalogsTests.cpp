// The real catalogs of public app repositories (read from the shared fixtures, written only as
// copies in a temporary folder) come back byte for byte and change only where they are written.
#include "apptext/CatalogFile.h"
#include "apptext/CatalogFixtures.h"
#include "apptext/CatalogTestFolder.h"
#include "apptext/OrderedJSON.h"
#include "apptext/StringCatalog.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using lumo::AppStrings;
using lumo::OrderedJSON;
using lumo::StringCatalog;

namespace {

// Returns an empty list when the folder isn't there. The check comes first because a
// directory_iterator throws on a missing folder.
std::vector<std::filesystem::path> realCatalogs() {
    std::vector<std::filesystem::path> found;
    if (!std::filesystem::is_directory(lumo::testing::realFixtures())) return found;
    for (const auto& entry : std::filesystem::directory_iterator(lumo::testing::realFixtures()))
        if (entry.path().extension() == ".xcstrings") found.push_back(entry.path());
    // A directory is listed in no particular order, so sorting keeps the order of the checks the
    // same on each machine.
    std::sort(found.begin(), found.end());
    return found;
}

class RealCatalogs : public lumo::testing::CatalogTestFolder {
protected:
    void SetUp() override {
        CatalogTestFolder::SetUp();
        catalogs = realCatalogs();
        // A skip in SetUp also keeps the test body from running, so the bodies can rely on at
        // least one catalog.
        if (catalogs.empty()) GTEST_SKIP() << "no real catalogs in " << lumo::testing::realFixtures();
    }

    std::vector<std::filesystem::path> catalogs;
};

} // namespace

TEST_F(RealCatalogs, ComeBackByteForByte) {
    // Skipping covers only a folder without catalogs. One that holds some of them fails here.
    EXPECT_EQ(catalogs.size(), 6u);
    for (const auto& catalog : catalogs) {
        const std::string bytes = contents(catalog.string());
        // The original bytes are passed beside the parsed tree because the tree alone doesn't tell
        // how the file was laid out.
        EXPECT_EQ(OrderedJSON::fileText(OrderedJSON::parse(bytes, OrderedJSON::Grammar::standard), bytes),
                  bytes)
            << catalog.filename();
        const std::string copy = temp.file(catalog.filename().string());
        std::filesystem::copy_file(catalog, copy);
        struct stat before {};
        ::stat(copy.c_str(), &before);
        // A write without translations still goes through the file. Since the result equals what
        // is there, the file must not be replaced.
        StringCatalog::open(copy)->writeTranslations({});
        struct stat after {};
        ::stat(copy.c_str(), &after);
        // A replacement through a temporary file and a rename would give a new inode even with the
        // same bytes, so the bytes alone wouldn't show it.
        EXPECT_EQ(after.st_ino, before.st_ino) << catalog.filename();
        EXPECT_EQ(contents(copy), bytes) << catalog.filename();
    }
}

TEST_F(RealCatalogs, ReadAsTheirOwnersWroteThem) {
    const auto open = [&](const std::string& name) {
        return StringCatalog::open(lumo::testing::realFixtures() + "/" + name);
    };
    const auto maccy = open("p0deje__Maccy__Localizable.xcstrings");
    EXPECT_EQ(maccy->languages().size(), 17u); // 18 with the source language
    EXPECT_EQ(maccy->sourceLanguage(), "en");

    const auto chinendar = open("LEOYoon-Tsaw__Chinendar__Localizable.xcstrings");
    EXPECT_EQ(chinendar->sourceLanguage(), "zh-Hant");
    // The reason is the same for whichever key comes first, because in the source language there
    // is nothing to translate.
    EXPECT_EQ(chinendar->lockReason(chinendar->entries().front().key, "zh-Hant"),
              StringCatalog::sourceLanguageReason);

    // Plural forms are left to Xcode, and they are not counted as work.
    const auto cot = open("coteditor__CotEditor__AdvancedCharacterCount.xcstrings");
    const auto counter = cot->entry("*%lld* byte(s)", "ja");
    ASSERT_TRUE(counter);
    EXPECT_TRUE(counter->hasVariations);
    EXPECT_EQ(cot->lockReason(counter->key, "ja"), StringCatalog::variationsReason);
    // Counts the entries a translator can work on, independently of the coverage it is compared
    // with below.
    const auto plain = std::count_if(cot->entries().begin(), cot->entries().end(),
                                     [](const auto& entry) { return !entry.hasVariations; });
    // Makes sure the catalog has some entries with forms. Without one, the comparison of totals
    // would prove nothing.
    EXPECT_LT(plain, static_cast<std::ptrdiff_t>(cot->entries().size()));
    EXPECT_EQ(AppStrings::coverage(*cot, "ja").total, plain);

    const auto birds = open("apple__sample-backyard-birds__Backyards.xcstrings");
    const std::string bytes =
        contents(lumo::testing::realFixtures() + "/apple__sample-backyard-birds__Backyards.xcstrings");
    // The file is parsed a second time here because stale entries are left out of the catalog's
    // own list and so can't be found through it.
    const OrderedJSON document = OrderedJSON::parse(bytes);
    const OrderedJSON* stale = document.lookup("strings");
    std::size_t staleCount = 0;
    for (const auto& member : stale->members()) {
        const OrderedJSON* state = member.value.lookup("extractionState");
        if (state != nullptr && state->text() == "stale") {
            ++staleCount;
            EXPECT_EQ(birds->entry(std::string(member.key()), "de"), std::nullopt) << member.key();
        }
    }
    // Guards the loop above: if no entry were stale, it would pass without having checked
    // anything.
    EXPECT_GT(staleCount, 0u);

    const auto loop = open("LoopKit__G7SensorKit__Localizable.xcstrings");
    EXPECT_EQ(loop->languages().size(), 26u); // the source language has no localizations of its own
    EXPECT_NE(std::find(loop->languages().begin(), loop->languages().end(), "pt-BR"),
              loop->languages().end());
}

// A translation written into each real catalog gives exactly the file that the whole-document
// algorithm (parse, put the string unit into the entry, render) gives: the owner's diff shows only it.
TEST_F(RealCatalogs, ChangeOnlyWhereTheyAreWritten) {
    for (const auto& catalog : catalogs) {
        const std::string bytes = contents(catalog.string());
        const std::string copy = temp.file(catalog.filename().string());
        std::filesystem::copy_file(catalog, copy, std::filesystem::copy_options::overwrite_existing);
        const auto open = StringCatalog::open(copy);
        AppStrings::Translations translations;
        // Takes the texts that are open for translation. Those with a percent sign are left out,
        // so the comparison of placeholders plays no part here.
        for (const auto& entry : open->entries())
            if (!open->lockReason(entry.key, "x-test") && entry.source.find('%') == std::string::npos)
                translations["x-test"][entry.key] = "Translated: " + entry.source;
        ASSERT_FALSE(translations.empty()) << catalog.filename();
        const auto written = open->writeTranslations(translations);

        // Built from the bytes read before the write, so the expected file owes nothing to the
        // code that wrote the copy.
        OrderedJSON document = OrderedJSON::parse(bytes);
        // A template with an empty value, copied and filled for each key in the loop below.
        const OrderedJSON localization = OrderedJSON::object(
            {{"stringUnit", OrderedJSON::object({{"state", OrderedJSON::string("translated")},
                                                 {"value", OrderedJSON::string("")}})}});
        for (const auto& [key, text] : translations["x-test"]) {
            OrderedJSON changed = localization;
            changed.lookup("stringUnit")->set("value", OrderedJSON::string(text));
            document.modify({"strings", key}, [&](OrderedJSON& entry) {
                // Only the x-test localization of this one entry is touched, so other languages
                // and fields stay as the owner has them.
                StringCatalog::putStringUnitInEntry(entry, "x-test", changed);
            });
        }
        EXPECT_EQ(contents(copy), OrderedJSON::fileText(document, bytes)) << catalog.filename();
        for (const auto& [key, text] : translations["x-test"])
            EXPECT_EQ(written->translation(key, "x-test"), (AppStrings::Translation{text, "translated"}))
                << key;
        // Each text written counts once, so the number translated equals the number of keys given.
        EXPECT_EQ(AppStrings::coverage(*written, "x-test").translated,
                  static_cast<int64_t>(translations["x-test"].size()));
    }
}
