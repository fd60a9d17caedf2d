/*
 * Tests the record that ties a drafted translation to the source text it was made from. A snapshot
 * is built from an open catalog, one of its entries and a draft, is stored as JSON, and is filed
 * under a key hashed from language and text key. The tests fix the path form, the JSON bytes and
 * the key format, since stored records must still be found and read later.
 */
#include "apptext/AppTextDraftSource.h"
#include "apptext/CatalogTestFolder.h"
#include "apptext/StringCatalog.h"
#include "base/Hashing.h"
#include "store/StringDraft.h"

#include <filesystem>
#include <gtest/gtest.h>

using lumo::AppTextDraftSource;
using lumo::StringCatalog;
using lumo::StringDraft;

namespace {

class DraftSource : public lumo::testing::CatalogTestFolder {};

} // namespace

TEST_F(DraftSource, SnapshotsTheSourceAndTheDraft) {
    std::filesystem::create_directories(temp.path() / "real");
    write("real/Localizable.xcstrings", R"({"sourceLanguage": "en", "strings": {"Save": {}}})");
    std::filesystem::create_symlink(temp.path() / "real", temp.path() / "linked");
    // HOME belongs to the whole process, so it is changed just for the open that has to expand "~"
    // and is then set again for later tests.
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome != nullptr ? savedHome : "";
    setenv("HOME", temp.path().c_str(), 1);
    const auto throughHome = StringCatalog::open("~/real/Localizable.xcstrings");
    setenv("HOME", home.c_str(), 1);
    const auto throughLink = StringCatalog::open(temp.file("linked/Localizable.xcstrings"));

    const StringDraft draft{"fr", "Save", "Enregistrer", std::nullopt, "claude"};
    const auto snapshot = AppTextDraftSource::make(*throughHome, *throughHome->entry("Save", "fr"), draft);
    // Expects the canonical path, because the temporary folder may itself be reached through a
    // link. Opening by "~" and by a linked folder must give one path, or the same file would look
    // like two sources.
    EXPECT_EQ(snapshot, (AppTextDraftSource{
                            std::filesystem::canonical(temp.path() / "real/Localizable.xcstrings").string(),
                            "en", "Save", "Enregistrer", std::nullopt}));
    EXPECT_EQ(AppTextDraftSource::make(*throughLink, *throughLink->entry("Save", "fr"), draft).path,
              snapshot.path);
}

TEST_F(DraftSource, EncodesAndDecodesItsJSON) {
    const AppTextDraftSource without{"/p/Localizable.xcstrings", "en", "Save", "Enregistrer", std::nullopt};
    // Keys come out in alphabetical order with two spaces of indent, and an absent back
    // translation is left out instead of written as null.
    EXPECT_EQ(without.encoded(), "{\n  \"path\": \"/p/Localizable.xcstrings\",\n  \"source\": \"Save\",\n"
                                 "  \"sourceLanguage\": \"en\",\n  \"value\": \"Enregistrer\"\n}");
    EXPECT_EQ(AppTextDraftSource::decode(without.encoded()), without);
    AppTextDraftSource with = without;
    with.backTranslation = "Save";
    EXPECT_EQ(AppTextDraftSource::decode(with.encoded()), with);

    // Each of these must decode to nothing: text that isn't JSON, an array at the top, a missing
    // "source", and a number where text belongs, even in the optional field.
    for (const char* stored :
         {"not json", "[]", R"({"path": "/p", "sourceLanguage": "en", "value": "x"})",
          R"({"path": "/p", "sourceLanguage": "en", "source": 3, "value": "x"})",
          R"({"path": "/p", "sourceLanguage": "en", "source": "s", "value": "x", "backTranslation": 1})"})
        EXPECT_EQ(AppTextDraftSource::decode(stored), std::nullopt) << stored;
    // An unknown field is ignored.
    EXPECT_EQ(AppTextDraftSource::decode(
                  R"({"path": "/p", "sourceLanguage": "en", "source": "s", "value": "x", "extra": 1})")
                  ->source,
              "s");
}

TEST(DraftSourceKey, HashesTheLanguageAndKeyApart) {
    const std::string key = AppTextDraftSource::settingKey("de", "Hello");
    // The prefix has 14 characters and a SHA-256 in hex has 64, which makes 78; the digits are
    // therefore checked from index 14.
    EXPECT_EQ(key.size(), 78u);
    EXPECT_EQ(key.rfind("appTextSource:", 0), 0u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef", 14), std::string::npos);
    EXPECT_EQ(key, AppTextDraftSource::settingKey("de", "Hello"));
    // Joined without a separator, both pairs would read "deHello" and share a key. The NUL between
    // the parts keeps them apart; the explicit length 8 below carries it past the C string's end.
    EXPECT_NE(key, AppTextDraftSource::settingKey("d", "eHello"));
    // SHA-256 of "de", NUL, "Hello".
    EXPECT_EQ(key, "appTextSource:" + lumo::sha256Hex(std::string("de\0Hello", 8)));
}
