#include "apptext/AppStrings.h"
#include "apptext/StringCatalog.h"

#include <gtest/gtest.h>

using lumo::AppStrings;
using lumo::StringCatalogCoverage;

namespace {

// Strings as a project export gives them: each language with entries of its own.
class ExportedStrings final : public AppStrings {
public:
    ExportedStrings(std::string sourceLanguage, std::vector<std::string> languages)
        : sourceLanguage_(std::move(sourceLanguage)), languages_(std::move(languages)) {}

    const std::string& path() const override { return path_; }
    const std::string& sourceLanguage() const override { return sourceLanguage_; }
    const std::vector<Entry>& entries() const override { return entries_; }
    const std::vector<std::string>& languages() const override { return languages_; }
    // Returns a reference, so the empty list for an unknown language is static and outlives the
    // call.
    const std::vector<Entry>& entriesFor(const std::string& language) const override {
        static const std::vector<Entry> none;
        const auto found = local_.find(language);
        return found == local_.end() ? none : found->second;
    }
    // Finds the exact bytes of "language|key", as add() joins them; unlike the shared entry
    // lookup, it doesn't match other Unicode forms of the key.
    std::optional<Translation> translation(const std::string& key,
                                           const std::string& language) const override {
        const auto found = translations_.find(language + "|" + key);
        return found == translations_.end() ? std::nullopt : std::optional<Translation>(found->second);
    }
    std::shared_ptr<const AppStrings> writeTranslations(const Translations&,
                                                        std::stop_token = {}) const override {
        return nullptr;
    }
    bool isProjectExport() const override { return true; }

    // Lists the entry under its language in call order. Without a translation the entry is still
    // listed, which is how a test makes a missing one.
    void add(const std::string& language, const Entry& entry, std::optional<Translation> translation) {
        local_[language].push_back(entry);
        if (translation) translations_[language + "|" + entry.key] = *translation;
    }

private:
    std::string path_ = "/projects/App.xcodeproj";
    std::string sourceLanguage_;
    std::vector<std::string> languages_;
    // Stays empty: add() fills the lists by language, so code that read the general list here
    // would find nothing.
    std::vector<Entry> entries_;
    std::map<std::string, std::vector<Entry>> local_;
    std::map<std::string, Translation> translations_;
};

// Uses the key as the source text too. With variations set, the entry stands for one with plural
// or device forms.
AppStrings::Entry text(const std::string& key, bool variations = false) {
    return {key, key, std::nullopt, variations};
}

} // namespace

TEST(AppStrings, CountsCoverageAndListsWhatNeedsWork) {
    ExportedStrings strings("en", {"de", "fr"});
    strings.add("de", text("Done"), AppStrings::Translation{"Fertig", "translated"});
    strings.add("de", text("Open"), AppStrings::Translation{"Öffnen", "needs_review"});
    strings.add("de", text("Save"), std::nullopt);
    strings.add("de", text("%lld items", true), std::nullopt);
    strings.add("fr", text("%lld items", true), std::nullopt);

    // Of four German entries three count: "Done" is translated, "Open" needs review and "Save" has
    // no translation. "%lld items" has variations, so it is left out of the total as well.
    EXPECT_EQ(AppStrings::coverage(strings, "de"), (StringCatalogCoverage{"de", 1, 1, 1, 3}));
    std::vector<std::string> open;
    // Text that needs review is listed along with text that has no translation, in entry order.
    for (const auto& entry : AppStrings::untranslated(strings, "de"))
        open.push_back(entry.key);
    EXPECT_EQ(open, (std::vector<std::string>{"Open", "Save"}));
    // Only forms to translate in Xcode, or a language never exported: nothing to count.
    EXPECT_EQ(AppStrings::coverage(strings, "fr"), (StringCatalogCoverage{"fr", 0, 0, 0, 0}));
    EXPECT_EQ(AppStrings::coverage(strings, "ja"), (StringCatalogCoverage{"ja", 0, 0, 0, 0}));
    EXPECT_TRUE(AppStrings::untranslated(strings, "ja").empty());
}

TEST(AppStrings, GeneralFormsFindEntriesAndLockReasons) {
    ExportedStrings strings("en", {"de"});
    // The key is stored with é as one code point (C3 A9) and looked up as e plus a combining
    // accent (CC 81). The bytes differ, but the lookup treats them as the same text.
    strings.add("de", text("Caf\xC3\xA9"), std::nullopt);
    strings.add("de", text("%lld items", true), std::nullopt);
    EXPECT_EQ(strings.entry("Cafe\xCC\x81", "de")->key, "Caf\xC3\xA9");
    EXPECT_EQ(strings.entry("Caf\xC3\xA9", "fr"), std::nullopt);
    // "Anything" is no entry, yet the answer names the source language: that reason comes before
    // the one for a missing text.
    EXPECT_EQ(strings.lockReason("Anything", "en"), "This is the source language.");
    EXPECT_EQ(strings.lockReason("Caf\xC3\xA9", "fr"), "This text is no longer available for this language.");
    EXPECT_EQ(strings.lockReason("%lld items", "de"),
              "This text has plural or device forms. Translate it in Xcode.");
    EXPECT_EQ(strings.lockReason("Caf\xC3\xA9", "de"), std::nullopt);
}

TEST(AppStrings, MatchesListingLocalesToLanguages) {
    struct Case {
        std::string source;
        std::vector<std::string> own;
        std::vector<std::string> locales;
        std::vector<std::string> extra;
        std::vector<std::string> languages;
    };
    // Regions of one language fold into its base code, so fr-FR and fr-CA give "fr", while pt-BR
    // and pt-PT, or the two Chinese scripts, stay apart. A language the strings already have is
    // kept as written: with fr-CA present, fr-FR still adds "fr". Codes that share the source's
    // base are dropped, even from the extra list, as "en" is for source "en". Results come sorted
    // and without duplicates.
    const Case cases[] = {
        {"en", {}, {"en-US", "en-GB", "fr-FR", "fr-CA", "de-DE"}, {}, {"de", "fr"}},
        {"en", {}, {"fr-CA", "fr-FR"}, {}, {"fr"}},
        {"en", {}, {"pt-BR", "pt-PT"}, {}, {"pt-BR", "pt-PT"}},
        {"en", {}, {"zh-Hans", "zh-Hant"}, {}, {"zh-Hans", "zh-Hant"}},
        {"en", {"zh"}, {"zh-Hans"}, {}, {"zh", "zh-Hans"}},
        {"en", {"de", "ja"}, {}, {}, {"de", "ja"}},
        {"en", {"de"}, {"en-US"}, {"en", "it"}, {"de", "it"}},
        {"en", {"fr-CA"}, {"fr-CA", "fr-FR"}, {}, {"fr", "fr-CA"}},
        {"en-GB", {}, {"en-GB", "en-AU"}, {}, {}},
        {"de", {}, {"de-AT", "es-MX", "es-ES"}, {}, {"es"}},
    };
    for (const auto& c : cases) {
        const ExportedStrings strings(c.source, c.own);
        EXPECT_EQ(AppStrings::matchLanguages(strings, c.locales, c.extra), c.languages) << c.locales.size();
    }
}

// Without a dash the whole code is the base; a leading dash leaves nothing before it, so the base
// is empty.
TEST(AppStrings, BaseLanguageIsTheCodeBeforeItsFirstDash) {
    EXPECT_EQ(AppStrings::baseLanguage("pt-BR"), "pt");
    EXPECT_EQ(AppStrings::baseLanguage("de"), "de");
    EXPECT_EQ(AppStrings::baseLanguage("zh-Hant-TW"), "zh");
    EXPECT_EQ(AppStrings::baseLanguage("-x"), "");
}
