/*
 * Checks that a String Catalog is read, locked and written the way the project's owner would
 * expect. StringCatalog::open parses the file into a snapshot with the texts to translate, and
 * writeTranslations reads the file again, checks the whole set of texts, changes only the units
 * concerned and returns a new snapshot while the old one stays as it was. Several tests change the
 * file between the open and the write, because the write must keep another program's changes and
 * still refuse a text whose original is no longer the one that was read. The last test covers the
 * functions that put units into the JSON tree.
 */
#include "apptext/CatalogTestFolder.h"
#include "apptext/OrderedJSON.h"
#include "apptext/StringCatalog.h"
#include "base/LumoError.h"

#include <gtest/gtest.h>

using lumo::AppStrings;
using lumo::LumoError;
using lumo::StringCatalog;

namespace {

// Each entry covers one rule of reading. The catalog names no source language, so en is assumed.
// Some values have the wrong type on purpose, such as the number 12 as a text, 7 as a comment and
// "no" for shouldTranslate.
const char* const readingCatalog = R"({"strings": {
  "Hello %@": {"comment": "Greeting", "localizations": {
    "de": {"stringUnit": {"state": "translated", "value": "Hallo %@"}},
    "fr": {"stringUnit": {"value": "Bonjour %@"}},
    "it": {"stringUnit": {"state": "needs_review", "value": 12}}}},
  "Old": {"extractionState": "stale", "localizations": {"ja": {"stringUnit": {"value": "古い"}}}},
  "Skip me": {"shouldTranslate": false},
  "Manual": {"extractionState": "manual", "comment": 7},
  "%@": {}, "A": {}, "12:30": {}, "%d%%": {},
  "Hi %@": {},
  "Photos": {"localizations": {"en": {"variations": {"plural": {}}}}},
  "Sourced": {"localizations": {"en": {"stringUnit": {"state": "new", "value": "Shown text"}}}},
  "Zed": {"shouldTranslate": "no", "localizations": {"de": {"variations": {"device": {}}, "stringUnit": {"value": "Z"}}}}
}})";

// A catalog in the file layout, with an entry whose French text is written by the tests.
const char* const writingCatalog = R"({
  "sourceLanguage" : "en",
  "strings" : {
    "Hello %@" : {
      "localizations" : {
        "de" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Hallo %@"
          }
        },
        "it" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Ciao %@"
          }
        }
      }
    },
    "Save" : {
      "localizations" : {
        "fr" : {
          "stringUnit" : {
            "state" : "new",
            "value" : "Sauver"
          },
          "substitutions" : {

          }
        }
      }
    },
    "Untouched" : {

    }
  },
  "version" : "1.0"
}
)";

// Catches only LumoError, so an exception of another type still fails the test instead of passing
// as an expected message. "no error" stands for a call that returned.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const LumoError& error) {
        return error.description();
    }
    return "no error";
}

// Keeps the order in which the catalog lists its entries, so the tests check that order as well.
std::vector<std::string> keys(const AppStrings& strings) {
    std::vector<std::string> found;
    for (const auto& entry : strings.entries())
        found.push_back(entry.key);
    return found;
}

class StringCatalogFile : public lumo::testing::CatalogTestFolder {};

} // namespace

TEST_F(StringCatalogFile, ListsOnlyTheTextsToTranslate) {
    const auto catalog = StringCatalog::open(write("Reading.xcstrings", readingCatalog));
    EXPECT_EQ(catalog->sourceLanguage(), "en");
    EXPECT_FALSE(catalog->isProjectExport());
    // Old is stale, Skip me is marked as not to be translated, and "%@", "12:30" and "%d%%" have
    // no words once the placeholders are gone. "A" is out as well, being a single letter. Zed
    // stays because the text "no" isn't the boolean false.
    EXPECT_EQ(keys(*catalog),
              (std::vector<std::string>{"Hello %@", "Hi %@", "Manual", "Photos", "Sourced", "Zed"}));
    // An entry is found even for a language the catalog doesn't know. Without a text in the source
    // language, the key serves as the source.
    EXPECT_EQ(catalog->entry("Hello %@", "xx"),
              (StringCatalog::Entry{"Hello %@", "Hello %@", "Greeting", false}));
    EXPECT_EQ(catalog->entry("Manual", "de")->comment, std::nullopt); // a comment that is no text
    // The forms are in the source language en, so they count for de too, although the entry has
    // nothing in de.
    EXPECT_TRUE(catalog->entry("Photos", "de")->hasVariations);
    // A text in the source language takes the place of the key as the source.
    EXPECT_EQ(catalog->entry("Sourced", "de")->source, "Shown text");
    EXPECT_EQ(catalog->entry("Old", "ja"), std::nullopt);
    // Entries of a catalog don't depend on the language asked for, whereas a project export has
    // none for a language it doesn't hold.
    EXPECT_EQ(catalog->entriesFor("anything").size(), catalog->entries().size());
    // Stale and untranslatable entries still name their languages.
    EXPECT_EQ(catalog->languages(), (std::vector<std::string>{"de", "fr", "it", "ja"}));

    using Translation = AppStrings::Translation;
    EXPECT_EQ(catalog->translation("Hello %@", "de"), (Translation{"Hallo %@", "translated"}));
    // A unit without a state counts as translated.
    EXPECT_EQ(catalog->translation("Hello %@", "fr"), (Translation{"Bonjour %@", "translated"}));
    // The value is a number and not a text, so there is no translation in spite of the state
    // beside it.
    EXPECT_EQ(catalog->translation("Hello %@", "it"), std::nullopt);
    EXPECT_EQ(catalog->translation("Sourced", "en"), (Translation{"Shown text", "new"}));
    // A translation can be read for a stale entry even though the entry itself isn't listed.
    EXPECT_EQ(catalog->translation("Old", "ja"), (Translation{"古い", "translated"}));
    EXPECT_EQ(catalog->translation("Missing", "de"), std::nullopt);
}

TEST_F(StringCatalogFile, GivesTheReasonATextIsLocked) {
    const auto catalog = StringCatalog::open(write("Reading.xcstrings", readingCatalog));
    struct Case {
        const char* key;
        const char* language;
        std::optional<std::string> reason;
    };
    // The first case shows the order of the checks: the source language is tested before the key,
    // so even an unknown key gets that reason. Forms in the source language lock a text for other
    // languages too, as with Photos in fr, while Zed has forms in de alone and stays open in fr.
    const Case cases[] = {
        {"Nothing like it", "en", StringCatalog::sourceLanguageReason},
        {"Old", "ja", StringCatalog::unavailableReason},
        {"Skip me", "de", StringCatalog::unavailableReason},
        {"%@", "de", StringCatalog::unavailableReason},
        {"Photos", "fr", StringCatalog::variationsReason},
        {"Zed", "de", StringCatalog::variationsReason}, // German alone has forms
        {"Zed", "fr", std::nullopt},
        {"Hello %@", "fr", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalog->lockReason(c.key, c.language), c.reason) << c.key << " " << c.language;
}

TEST_F(StringCatalogFile, RefusesWhatIsNoCatalog) {
    // Valid JSON isn't enough: the top level has to be an object.
    const std::string array = write("Array.xcstrings", "[1, 2]");
    EXPECT_EQ(errorOf([&] { StringCatalog::open(array); }),
              "Unexpected data: " + array + " isn't a String Catalog");
    const std::string missing = temp.file("Missing.xcstrings");
    EXPECT_EQ(errorOf([&] { StringCatalog::open(missing); }), "No String Catalog at " + missing);
    // A folder gets the same answer as a missing file.
    EXPECT_EQ(errorOf([&] { StringCatalog::open(temp.path().string()); }),
              "No String Catalog at " + temp.path().string());
    // Bytes are counted from 0. The word "tru" takes bytes 18 to 20, so the error is at 21, where
    // the closing brace stands in place of the "e".
    const std::string broken = write("Broken.xcstrings", R"({"strings": {"a": tru}})");
    EXPECT_EQ(errorOf([&] { StringCatalog::open(broken); }),
              "Unexpected data: String Catalog isn't valid JSON (byte 21)");
    // The number begins at byte 12 and "1.2" is fine up to byte 14. The second point, at byte 15,
    // can't continue a JSON number.
    const std::string lenient = write("Numbers.xcstrings", R"({"version": 1.2.3})");
    EXPECT_EQ(errorOf([&] { StringCatalog::open(lenient); }),
              "Unexpected data: String Catalog isn't valid JSON (byte 15)");
}

TEST_F(StringCatalogFile, OpensAPathUnderTheHomeFolder) {
    const char* savedHome = std::getenv("HOME");
    // Copied into a string because setenv may overwrite the memory that getenv points to.
    const std::string home = savedHome != nullptr ? savedHome : "";
    setenv("HOME", temp.path().c_str(), 1);
    write("Home.xcstrings", R"({"sourceLanguage": "de", "strings": {}})");
    const auto catalog = StringCatalog::open("~/Home.xcstrings");
    // Put back before the checks, so that the changed home folder doesn't reach further than the
    // one open that needs it.
    setenv("HOME", home.c_str(), 1);
    // The path reported is the expanded one, without the tilde.
    EXPECT_EQ(catalog->path(), temp.file("Home.xcstrings"));
    EXPECT_EQ(catalog->sourceLanguage(), "de");
}

TEST_F(StringCatalogFile, WritesATranslationInKeyOrderAndNothingElse) {
    const std::string path = write("Localizable.xcstrings", writingCatalog);
    const auto catalog = StringCatalog::open(path);
    const auto written =
        catalog->writeTranslations({{"fr", {{"Hello %@", "Bonjour %@"}, {"Save", "Enregistrer"}}}});

    // The expected text is the original with two small edits, so a stray change anywhere else in
    // the file makes the comparison fail.
    std::string expected = writingCatalog;
    const std::string italian = "        \"it\" : {";
    // The new fr goes in front of it, between de and it, which keeps the languages in key order.
    expected.insert(expected.find(italian), "        \"fr\" : {\n"
                                            "          \"stringUnit\" : {\n"
                                            "            \"state\" : \"translated\",\n"
                                            "            \"value\" : \"Bonjour %@\"\n"
                                            "          }\n"
                                            "        },\n");
    // Only the state and the value of the French unit change. The empty "substitutions" beside it
    // stays, with its blank line.
    const std::string oldUnit = "\"state\" : \"new\",\n            \"value\" : \"Sauver\"";
    expected.replace(expected.find(oldUnit), oldUnit.size(),
                     "\"state\" : \"translated\",\n            \"value\" : \"Enregistrer\"");
    EXPECT_EQ(contents(path), expected);

    EXPECT_EQ(written->translation("Hello %@", "fr"), (AppStrings::Translation{"Bonjour %@", "translated"}));
    EXPECT_EQ(written->translation("Save", "fr"), (AppStrings::Translation{"Enregistrer", "translated"}));
    EXPECT_EQ(catalog->translation("Save", "fr"), (AppStrings::Translation{"Sauver", "new"})); // a snapshot
    EXPECT_EQ(written->languages(), (std::vector<std::string>{"de", "fr", "it"}));
}

// Each snapshot a write returns holds its own translations, however many writes came before it.
TEST_F(StringCatalogFile, WritesAgainFromTheSnapshotAWriteReturned) {
    const std::string path = write("Localizable.xcstrings", writingCatalog);
    const auto opened = StringCatalog::open(path);
    const auto first = opened->writeTranslations({{"fr", {{"Save", "Enregistrer"}}}});
    // Written from the first snapshot and not from the opened one. Save is replaced a second time
    // and the greeting gets its first French text.
    const auto second =
        first->writeTranslations({{"fr", {{"Save", "Sauvegarder"}, {"Hello %@", "Bonjour %@"}}}});
    EXPECT_EQ(second->translation("Save", "fr"), (AppStrings::Translation{"Sauvegarder", "translated"}));
    EXPECT_EQ(second->translation("Hello %@", "fr"), (AppStrings::Translation{"Bonjour %@", "translated"}));
    EXPECT_EQ(first->translation("Save", "fr"), (AppStrings::Translation{"Enregistrer", "translated"}));
    // The second write must not reach back into the snapshot it started from.
    EXPECT_EQ(first->translation("Hello %@", "fr"), std::nullopt);
    EXPECT_EQ(opened->translation("Save", "fr"), (AppStrings::Translation{"Sauver", "new"}));
    const auto reopened = StringCatalog::open(path);
    // Compares the snapshot kept in memory with a fresh reading of the file, language by language.
    // An update of the snapshot that missed something would show up here.
    for (const auto& entry : reopened->entries())
        for (const auto& language : {"de", "fr", "it"})
            EXPECT_EQ(second->translation(entry.key, language), reopened->translation(entry.key, language))
                << entry.key << " " << language;
    EXPECT_EQ(second->entries(), reopened->entries());
}

// A write starts from the file as it stands: the bytes a catalog was opened from serve only while
// the file is still that one, so the next write on the snapshot returned keeps the one before it.
TEST_F(StringCatalogFile, KeepsTheWriteBeforeWhenWritingFromTheSnapshotItReturned) {
    const std::string path = write("Localizable.xcstrings", writingCatalog);
    const auto first = StringCatalog::open(path)->writeTranslations({{"fr", {{"Save", "Enregistrer"}}}});
    // Had this write started from the bytes of the first open, it would have put "Sauver" back
    // into the file.
    first->writeTranslations({{"it", {{"Hello %@", "Salve %@"}}}});
    const auto reopened = StringCatalog::open(path);
    EXPECT_EQ(reopened->translation("Save", "fr"), (AppStrings::Translation{"Enregistrer", "translated"}));
    EXPECT_EQ(reopened->translation("Hello %@", "it"), (AppStrings::Translation{"Salve %@", "translated"}));
}

TEST_F(StringCatalogFile, ChecksEveryTextBeforeWritingAny) {
    const std::string path = write("Localizable.xcstrings", writingCatalog);
    const auto catalog = StringCatalog::open(path);
    struct Case {
        std::string language;
        std::string key;
        std::string text;
        std::string error;
    };
    // Covers a missing placeholder, a blank text, one placeholder too many, the source language,
    // an unknown key and a broken UTF-8 sequence. The blank text has two problems, and both are
    // reported in one message, joined by a semicolon.
    const Case cases[] = {
        {"fr", "Hello %@", "Bonjour", "Hello %@: placeholders differ: %@ vs "},
        {"fr", "Hello %@", "  ", "Hello %@: empty; placeholders differ: %@ vs "},
        {"fr", "Hello %@", "%@ %@", "Hello %@: placeholders differ: %@ vs %@ %@"},
        {"en", "Hello %@", "Hi %@", "Hello %@: This is the source language."},
        {"fr", "Gone", "Parti", "Gone: This text is no longer available for this language."},
        {"fr", "Hello %@", "Bonjour %@ \xC3", "Hello %@: The translation isn't valid UTF-8 text."},
    };
    for (const auto& c : cases) {
        // A good text of another language in the same call is not written either.
        EXPECT_EQ(
            errorOf([&] {
                // In code order de comes before en and fr, so the good text is reached first. It
                // still must not be written when the other one is refused.
                catalog->writeTranslations({{c.language, {{c.key, c.text}}}, {"de", {{"Save", "Sichern"}}}});
            }),
            "Unexpected data: " + c.error);
        // The file must hold the same bytes after each refusal, which also lets the next case
        // start from the same state.
        EXPECT_EQ(contents(path), writingCatalog) << c.key;
    }
}

TEST_F(StringCatalogFile, RefusesATextWhoseOriginalChangedSinceItWasRead) {
    const std::string path = write("Localizable.xcstrings", writingCatalog);
    const auto held = StringCatalog::open(path);
    std::string changed = writingCatalog;
    // Renames the key in the file only: the catalog held in memory still knows it as "Save".
    changed.replace(changed.find("\"Save\""), 6, "\"Save %@\"");
    write("Localizable.xcstrings", changed);
    // The new key is in the file but not in the held catalog, so there is no original to compare
    // it with. That differs from an unknown key, which is in neither and is reported as no longer
    // available.
    EXPECT_EQ(errorOf([&] {
                  held->writeTranslations({{"fr", {{"Save %@", "Sauver %@"}}}});
              }),
              "Unexpected data: Save %@: The original text changed. Ask your agent for a new draft.");
    // The other program's version stays in the file untouched.
    EXPECT_EQ(contents(path), changed);
}

TEST_F(StringCatalogFile, WritesTheFirstOfRepeatedAndEquivalentKeys) {
    // The first key is "Cafe" followed by a combining accent. Its bytes stand in an ordinary
    // literal between two raw ones, because a raw string would keep the escapes as plain
    // characters.
    const std::string path = write("Localizable.xcstrings", R"({
  "strings" : {
    "Caf)"
                                                            "e\xCC\x81"
                                                            R"(" : {
      "comment" : "decomposed"
    },
    "Done" : {
      "comment" : "first"
    },
    "Done" : {
      "comment" : "second"
    }
  }
})");
    const auto catalog = StringCatalog::open(path);
    // The repeated "Done" is listed once, and its entry is the first of the two.
    EXPECT_EQ(keys(*catalog), (std::vector<std::string>{"Cafe\xCC\x81", "Done"}));
    EXPECT_EQ(catalog->entry("Done", "de")->comment, "first");
    // This key spells the accented letter as one character (C3 A9), while the file uses "e" and a
    // combining accent (CC 81). The two are canonically equivalent, so the text is found and
    // written.
    catalog->writeTranslations({{"de", {{"Caf\xC3\xA9", "Kaffee"}, {"Done", "Fertig"}}}});
    const auto text = contents(path);
    // The key in the file keeps its own spelling, and no second entry is added for the composed
    // one.
    EXPECT_NE(text.find("\"Cafe\xCC\x81\" : {\n      \"comment\" : \"decomposed\",\n      \"localizations\""),
              std::string::npos);
    EXPECT_NE(text.find("\"first\",\n      \"localizations\""), std::string::npos);
    // The second "Done" still closes right after its comment, so nothing was added to it.
    EXPECT_NE(text.find("\"comment\" : \"second\"\n    }"), std::string::npos);
}

// Another program's change between opening and writing is in the returned catalog as well.
TEST_F(StringCatalogFile, ReturnsTheFileAsWrittenWhenItChangedSinceItWasOpened) {
    const std::string path = write("Localizable.xcstrings", writingCatalog);
    const auto held = StringCatalog::open(path);
    std::string changed = writingCatalog;
    // Only the French text changes here. The originals are still the ones that were read, so the
    // write below is allowed.
    changed.replace(changed.find("\"Sauver\""), 8, "\"Sauvegarder\"");
    write("Localizable.xcstrings", changed);
    const auto written = held->writeTranslations({{"es", {{"Hello %@", "Hola %@"}}}});
    // "Sauvegarder" was never in the held catalog. It can come only from reading the file again
    // during the write.
    EXPECT_EQ(written->translation("Save", "fr"), (AppStrings::Translation{"Sauvegarder", "new"}));
    EXPECT_EQ(written->translation("Hello %@", "es"), (AppStrings::Translation{"Hola %@", "translated"}));
    EXPECT_EQ(written->languages(), (std::vector<std::string>{"de", "es", "fr", "it"}));
}

// Entries written in another layout are laid out anew around those already in it.
TEST_F(StringCatalogFile, LaysOutEveryEntryNotYetInTheFileLayout) {
    // "A b" is on one line and Save is indented with a tab, while the greeting between them
    // already has the right layout. Laid out and foreign entries therefore alternate.
    const std::string original = "{\"strings\" : {\"A b\" : {\"comment\" : \"x\"},\n"
                                 "    \"Hello %@\" : {\n      \"comment\" : \"y\"\n    },\n"
                                 "    \"Save\" : {\n\t\"comment\" : \"z\"\n    }}}";
    const std::string path = write("Localizable.xcstrings", original);
    // Even without translations the write brings the file into the layout, so an empty set doesn't
    // mean that the file stays as it is.
    StringCatalog::open(path)->writeTranslations({});
    // The expected text comes from parsing and rendering the whole document, so copying entries
    // that already fit must give the same bytes as rendering them would.
    EXPECT_EQ(contents(path), lumo::OrderedJSON::fileText(lumo::OrderedJSON::parse(original), original));
}

// Entries already in the file layout are copied unread, yet a damaged one fails the write as the
// parser fails it, and nothing is written.
TEST_F(StringCatalogFile, RefusesToRewriteADamagedEntryThatLooksLaidOut) {
    const std::string path = write("Localizable.xcstrings", writingCatalog);
    // Opened while the file is still sound, because opening a damaged one would fail before any
    // write.
    const auto held = StringCatalog::open(path);
    // A raw tab inside a string, a UTF-8 lead byte followed by "(", a number with a leading zero
    // and a word cut short. Each leaves the line breaks and indents as they were, so the layout
    // alone gives no hint of the damage.
    const std::pair<std::string, std::string> damages[] = {
        {"\"Sauver\"", "\"Sau\tver\""},
        {"\"Sauver\"", "\"Sau\xC3\x28ver\""},
        {"\"state\" : \"new\"", "\"state\" : 01"},
        {"\"state\" : \"new\"", "\"state\" : tru"},
    };
    for (const auto& [found, replacement] : damages) {
        std::string damaged = writingCatalog;
        damaged.replace(damaged.find(found), found.size(), replacement);
        write("Localizable.xcstrings", damaged);
        // The message of the parser serves as the expected one, so the write has to fail with the
        // same text and the same position.
        const std::string parserError =
            errorOf([&] { lumo::OrderedJSON::parse(damaged, lumo::OrderedJSON::Grammar::standard); });
        // Makes sure the parser does refuse the text, otherwise both sides could agree on "no
        // error".
        EXPECT_NE(parserError, "no error") << replacement;
        // The translation is for the greeting, while the damage is in Save, an entry this write
        // has no need to change.
        EXPECT_EQ(errorOf([&] {
                      held->writeTranslations({{"es", {{"Hello %@", "Hola %@"}}}});
                  }),
                  parserError)
            << replacement;
        EXPECT_EQ(contents(path), damaged) << replacement;
    }
}

// Xcode names the source language first; a file that names it after the strings reads the same.
TEST_F(StringCatalogFile, ReadsEntriesInTheSourceLanguageNamedAfterThem) {
    const auto catalog = StringCatalog::open(write("Late.xcstrings", R"({"strings": {
      "greeting": {"localizations": {"de": {"stringUnit": {"value": "Hallo Welt"}},
                                     "en": {"stringUnit": {"value": "Hello world"}}}},
      "photos": {"localizations": {"de": {"variations": {"plural": {}}}}},
      "x": {"localizations": {"de": {"stringUnit": {"value": "Lang genug"}}}}},
      "sourceLanguage": "de"})"));
    // The language stands after the strings, so the entries can't be finished with en assumed
    // while they are being read.
    EXPECT_EQ(catalog->sourceLanguage(), "de");
    // The key "x" is a single letter, but its German source "Lang genug" is a proper text, so it
    // is listed. The source decides and not the key.
    EXPECT_EQ(keys(*catalog), (std::vector<std::string>{"greeting", "photos", "x"}));
    // Under an assumed en the source would be "Hello world".
    EXPECT_EQ(catalog->entry("greeting", "en")->source, "Hallo Welt");
    // The forms are in de, which is the source language here, so they count for en as well.
    EXPECT_TRUE(catalog->entry("photos", "en")->hasVariations);
    EXPECT_EQ(catalog->languages(), (std::vector<std::string>{"en"}));
    EXPECT_EQ(catalog->lockReason("x", "en"), std::nullopt);
}

TEST(StringCatalogTree, PutsUnitsAndLocalizationsInPlace) {
    using lumo::OrderedJSON;
    // This is a whole localization with the string unit inside it, the shape both functions take.
    const auto unit = OrderedJSON::parse(R"({"stringUnit": {"state": "translated", "value": "Neu"}})");
    auto entry = OrderedJSON::parse(R"({"comment": "c", "extractionState": "manual"})");
    // An entry without localizations gets them, and the fields already there stay.
    StringCatalog::putStringUnitInEntry(entry, "de", unit);
    EXPECT_EQ(entry, OrderedJSON::parse(R"({"comment": "c", "extractionState": "manual",
        "localizations": {"de": {"stringUnit": {"state": "translated", "value": "Neu"}}}})"));

    auto forms = OrderedJSON::parse(
        R"({"localizations": {"de": {"variations": {"plural": {}}, "stringUnit": {"value": "Alt"}}}})");
    // Only the string unit is replaced, so the forms beside it in the same localization are kept.
    StringCatalog::putStringUnitInEntry(forms, "de", unit);
    EXPECT_EQ(forms, OrderedJSON::parse(R"({"localizations": {"de": {"variations": {"plural": {}},
        "stringUnit": {"state": "translated", "value": "Neu"}}}})"));
    StringCatalog::putLocalization(forms, "de", unit); // the whole localization is replaced
    // A language that is new to the entry is put where its code belongs, here ar before de.
    StringCatalog::putLocalization(forms, "ar", unit);
    EXPECT_EQ(forms, OrderedJSON::parse(
                         R"({"localizations": {"ar": {"stringUnit": {"state": "translated", "value": "Neu"}},
        "de": {"stringUnit": {"state": "translated", "value": "Neu"}}}})"));

    // Something that isn't an object is left as it is by both functions, without an error.
    auto notAnEntry = OrderedJSON::parse("[]");
    StringCatalog::putLocalization(notAnEntry, "de", unit);
    StringCatalog::putStringUnitInEntry(notAnEntry, "de", unit);
    EXPECT_EQ(notAnEntry, OrderedJSON::parse("[]"));
}
