/*
 * Checks how English words are found among the terms an app uses for a market that speaks another
 * language. The early tests hand literal terms to the pure functions, while the LocalWordsStore
 * tests run the same rule on keywords and settings kept in a store fixture. There, keywords, the
 * listing snapshot, the glossary and recorded exceptions feed check, and storeCheck turns its
 * result into the "localWordCheck" setting. Exceptions saved in one step change what a later check
 * flags, so the order of calls within a store test matters.
 */
#include "base/LumoError.h"
#include "research/LocalWordCheckRecord.h"
#include "research/LocalWords.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;
using Flags = std::vector<LocalWords::Flag>;
using Reason = LocalWords::Reason;

TEST(LocalWords, FieldLabelsAreTheFourCaptions) {
    EXPECT_EQ(LocalWords::fieldLabels(),
              (std::vector<std::string>{"name \u2014 english meaning", "subtitle \u2014 english meaning",
                                        "description \u2014 english meaning",
                                        "promotional text \u2014 english meaning"}));
    // Labels match after trimming and case folding, so a caption copied with stray space or
    // capitals is still recognised.
    EXPECT_TRUE(LocalWords::isFieldLabel("  SUBTITLE \u2014 English Meaning\n"));
    // U+3000 is the ideographic space. Trimming that knew ASCII blanks alone would leave it in
    // front and the match would fail.
    EXPECT_TRUE(LocalWords::isFieldLabel("\u3000Promotional Text \u2014 english meaning"));
    EXPECT_FALSE(LocalWords::isFieldLabel("subtitle - english meaning")) << "a hyphen is not the em dash";
    EXPECT_FALSE(LocalWords::isFieldLabel("subtitle"));
    EXPECT_FALSE(LocalWords::isFieldLabel(""));
}

TEST(LocalWords, LanguagesOfLocalesAndCountries) {
    // The result is the first non-empty piece between hyphens, in lower case: "-pt-BR" skips the
    // empty piece before its leading hyphen and gives "pt". "--" has no such piece and comes back
    // unchanged.
    for (const auto& [locale, language] :
         {std::pair{"fr-FR", "fr"}, std::pair{"zh-Hant", "zh"}, std::pair{"EN", "en"},
          std::pair{"-pt-BR", "pt"}, std::pair{"", ""}, std::pair{"--", "--"}})
        EXPECT_EQ(LocalWords::languageCode(locale), language) << locale;
    // Country codes match in either case, and an empty or unknown one falls back to "en". English
    // is exempt from flagging, so a bad country code leads to no flags instead of false ones.
    for (const auto& [country, language] :
         {std::pair{"us", "en"}, std::pair{"gb", "en"}, std::pair{"FR", "fr"}, std::pair{"jp", "ja"},
          std::pair{"br", "pt"}, std::pair{"de", "de"}, std::pair{"kr", "ko"}, std::pair{"", "en"},
          std::pair{"not a country", "en"}})
        EXPECT_EQ(LocalWords::countryLanguage(country), language) << country;
}

TEST(LocalWords, Vocabularies) {
    // "xx" has no list of its own, so its 25 words are the base that the other languages extend.
    // Both lists go into one set and a word in both counts once: German gives 25 + 36 - 1 = 60.
    // Adding a word to either list changes these sums.
    EXPECT_EQ(LocalWords::sharedWords("xx").size(), 25u);
    EXPECT_EQ(LocalWords::sharedWords("fr").size(), 25u + 35u);
    EXPECT_EQ(LocalWords::sharedWords("de").size(), 25u + 36u - 1u) << "radio is in both lists";
    EXPECT_EQ(LocalWords::sharedWords("nl").size(), 25u + 21u - 2u) << "app and radio are in both lists";
    EXPECT_EQ(LocalWords::sharedWords("es").size(), 25u + 9u - 1u);
    EXPECT_EQ(LocalWords::sharedWords("it").size(), 25u + 13u - 2u);
    EXPECT_EQ(LocalWords::sharedWords("pt").size(), 25u + 7u - 1u);
    // "batteries" is accepted in French further down, but looking up "FR" finds just the base
    // list. Callers must pass a lower-case code, as languageCode returns it.
    EXPECT_FALSE(LocalWords::sharedWords("FR").contains("batteries")) << "languages are matched exactly";

    const auto& generic = LocalWords::genericEnglishWords();
    for (const char* word : {"a", "sleep", "tracker", "batteries", "icons", "night", "light", "e", "epaper"})
        EXPECT_TRUE(generic.contains(word)) << word;
    // "mail" and "zigbee" being absent is why "e-mail" and "zigbee hub" below are flagged only
    // when the English list holds them. "Sleep" is absent because the set is in lower case and
    // callers fold a word before looking it up.
    for (const char* word : {"mail", "zigbee", "Sleep", ""})
        EXPECT_FALSE(generic.contains(word)) << word;

    // Accented Latin, Cyrillic and Chinese letters count alike, since the test is for letters
    // outside ASCII and not for a certain script.
    EXPECT_TRUE(LocalWords::hasNonASCIILetter("réveil"));
    EXPECT_TRUE(LocalWords::hasNonASCIILetter("сон"));
    EXPECT_TRUE(LocalWords::hasNonASCIILetter("睡眠"));
    // Being outside ASCII is not enough: the dash, the fraction and the currency sign are no
    // letters, so this text still counts as plain English spelling.
    EXPECT_FALSE(LocalWords::hasNonASCIILetter("sleep 24/7 — ½ €"));
}

namespace {

// The defaults stand for an app with no English list, no names and no exceptions. With them a flag
// can come from the generic words alone, so its copied value is false.
Flags flagsOf(const std::vector<std::string>& terms, const std::string& language,
            const std::set<std::string>& english = {}, const std::vector<std::string>& names = {},
            const std::map<std::string, LocalWords::Exception>& exceptions = {}) {
    return LocalWords::flags(terms, language, english, names, exceptions);
}

} // namespace

TEST(LocalWords, FlagsGenericAndCopiedEnglish) {
    struct Case {
        // Terms are compared in a folded form that ignores case, outer blanks and repeated inner
        // spaces. "Sleep  Tracker", "sleep tracker" and "SLEEP TRACKER" are therefore one term,
        // reported once in the spelling that came first.
        std::vector<std::string> terms;
        std::string language;
        // Entries are in folded form, which is how "Sleep Tracker" finds "sleep tracker". A hit
        // here takes precedence: the term is flagged as copied even though its generic words would
        // have flagged it too.
        std::set<std::string> english;
        // Names excuse some terms but not each word inside them. With "Brand: Sleep Sounds", the
        // term "sleep sounds" passes while "sounds" alone is flagged; with "TV", the term "smart
        // tv" is still flagged.
        std::vector<std::string> names;
        // Pairs the reported term with its copied value: true when the English list holds it,
        // false when it is made of generic words. Outer blanks are gone from the reported term,
        // but a double space inside it stays.
        Flags flagged;
    } cases[] = {
        {{"sleep tracker", "app"}, "en", {"sleep tracker"}, {}, {}},
        {{"app", "batteries", "réveil", "сон"}, "fr", {}, {}, {}},
        {{"batteries"}, "de", {}, {}, {{"batteries", false}}},
        {{" sleep tracker\n"}, "fr", {}, {}, {{"sleep tracker", false}}},
        {{"Sleep Tracker"}, "fr", {"sleep tracker"}, {}, {{"Sleep Tracker", true}}},
        {{"Sleep  Tracker", "sleep tracker", "SLEEP TRACKER"}, "fr", {}, {}, {{"Sleep  Tracker", false}}},
        {{"e-mail"}, "fr", {}, {}, {}},
        {{"e-mail"}, "fr", {"e-mail"}, {}, {{"e-mail", true}}},
        {{"zigbee hub"}, "de", {"zigbee hub"}, {}, {{"zigbee hub", true}}},
        {{"zigbee hub"}, "de", {}, {}, {}},
        {{"brand", "brand sleep sounds app", "sounds", "sleep sounds"},
         "fr",
         {},
         {"Brand: Sleep Sounds", "Brand"},
         {{"sounds", false}}},
        {{"tv"}, "it", {}, {"tv"}, {}},
        {{"night light"}, "it", {}, {"tv"}, {{"night light", false}}},
        {{"smart tv"}, "it", {}, {"TV"}, {{"smart tv", false}}},
        {{"Café App"}, "fr", {"café app"}, {}, {}},
        {{"cafe app"}, "es", {}, {"Café"}, {}},
        {{"   ", ""}, "fr", {}, {}, {}},
    };
    // The failure text reads terms.front(), so a new case needs at least one term. Blank terms are
    // fine: they are passed over without a flag.
    for (const auto& c : cases)
        EXPECT_EQ(flagsOf(c.terms, c.language, c.english, c.names), c.flagged) << c.terms.front();
}

TEST(LocalWords, ExceptionsAllowTermsByFoldedKey) {
    // The key is the folded term, while the value keeps the spelling the user typed. A key that is
    // not folded would not be found.
    const std::map<std::string, LocalWords::Exception> exceptions = {
        {"sleep tracker", {"Sleep tracker", Reason::searchedInEnglish, "Popularity 40 in Apple Ads."}}};
    // An exception covers the whole term and not its words: "Sleep  Tracker " folds to the stored
    // key and passes, while "sleep" has no key of its own and is flagged.
    EXPECT_EQ(flagsOf({"Sleep  Tracker ", "sleep"}, "fr", {}, {}, exceptions), (Flags{{"sleep", false}}))
        << "a key with a double space halved matches";
}

TEST(LocalWords, ParsesEnglishOkItems) {
    // Taking the json by value lets the calls below pass brace lists, which nlohmann turns into an
    // object when each element is a pair that starts with a string.
    const auto item = [](nlohmann::json json) { return LocalWords::parseException(json); };
    // Term and reason text are trimmed, but the capital in "Zigbee" stays, because folding belongs
    // to the key and not to the stored term.
    EXPECT_EQ(item({{"term", "  Zigbee "}, {"reason", "name"}, {"why", " A protocol name. "}}),
              (LocalWords::Exception{"Zigbee", Reason::name, "A protocol name."}));
    // Eight characters is the shortest explanation accepted; "1234567" with seven is refused
    // below.
    EXPECT_EQ(item({{"term", "x"}, {"reason", "local_word"}, {"why", "12345678"}}).why, "12345678");

    // Apart from the plain string, each entry breaks one rule and keeps the others, so the message
    // tells which check spoke. A blank or numeric term is reported like a missing one. "|" is
    // refused in a term because it separates the pieces of the stored setting.
    const std::pair<nlohmann::json, std::string> failures[] = {
        {{{"reason", "name"}, {"why", "A protocol name."}}, "english_ok: each item needs a term."},
        {{{"term", " \t"}, {"reason", "name"}, {"why", "A protocol name."}},
         "english_ok: each item needs a term."},
        {{{"term", 7}, {"reason", "name"}, {"why", "A protocol name."}},
         "english_ok: each item needs a term."},
        {"just text", "english_ok: each item needs a term."},
        {{{"term", "Zigbee"}, {"reason", "english"}, {"why", "A protocol name."}},
         "english_ok \"Zigbee\": reason must be one of name, local_word, searched_in_english."},
        {{{"term", "Zigbee"}, {"reason", "Name"}, {"why", "A protocol name."}},
         "english_ok \"Zigbee\": reason must be one of name, local_word, searched_in_english."},
        {{{"term", "Zigbee"}, {"reason", "name"}, {"why", "1234567"}},
         "english_ok \"Zigbee\": say why in a short sentence."},
        {{{"term", "Zigbee"}, {"reason", "name"}}, "english_ok \"Zigbee\": say why in a short sentence."},
        {{{"term", "a|b"}, {"reason", "name"}, {"why", "A protocol name."}},
         "english_ok \"a|b\": a term can't hold \"|\". Write the term without it."},
    };
    for (const auto& [json, text] : failures) {
        try {
            item(json);
            // Reached only if the item was accepted, and the dump tells which one.
            ADD_FAILURE() << json.dump();
        } catch (const LumoError& error) {
            EXPECT_EQ(error.kind(), LumoError::Kind::badData);
            EXPECT_EQ(error.message(), text);
        }
    }
    try {
        // The second and third items are both bad, yet the message is about the second. Parsing
        // stops at the first bad item and hands back no partial list.
        LocalWords::parseExceptions({{{"term", "ok"}, {"reason", "name"}, {"why", "Long enough."}},
                                     {{"term", "second"}, {"reason", "bad"}, {"why", "Long enough."}},
                                     {{"reason", "name"}}});
        ADD_FAILURE();
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(),
                  "english_ok \"second\": reason must be one of name, local_word, searched_in_english.");
    }
}

TEST(LocalWords, Texts) {
    EXPECT_EQ(LocalWords::reasonText(Reason::name), "a name with no local word");
    EXPECT_EQ(LocalWords::reasonText(Reason::localWord), "also the local word");
    EXPECT_EQ(LocalWords::reasonText(Reason::searchedInEnglish), "people there search it in English");
    // Raw values are the spelling used in input and in stored settings, apart from the sentences
    // reasonText gives to readers. They match exactly, so "Name" yields no reason.
    EXPECT_EQ(LocalWords::reasonFromRawValue("searched_in_english"), Reason::searchedInEnglish);
    EXPECT_EQ(LocalWords::reasonFromRawValue("Name"), std::nullopt);

    // The copied value picks the bracketed cause behind each quoted term: false gives "generic
    // English words", true gives "copied from the English list". The text is compared whole, so a
    // change of wording must be made here too.
    EXPECT_EQ(
        LocalWords::ruleText({{"sleep tracker", false}, {"Sleep App", true}}, "fr", "tracked keywords"),
        "Lumo's local-word rule: tracked keywords for fr must use the words people there type. English "
        "without "
        "a reason: \"sleep tracker\" (generic English words), \"Sleep App\" (copied from the English list).\n"
        "Replace each with the local word people search (check it with research_keywords), or keep it on "
        "purpose with english_ok [{term, reason, why}], reason one of: name (product/brand/protocol name "
        "with "
        "no local word), local_word (the same spelling is a word of this language that people type, e.g. "
        "\"signal\" in French), searched_in_english (people there search it in English; say which numbers "
        "show it).\n"
        "Product, brand and protocol names (Zigbee, MQTT): add them once with set_glossary instead; glossary "
        "terms count as names in every language.");

    // The first number is the count of flags and the second is the total as passed. The two are
    // not compared, which is why this list can also produce "3 of 2" below.
    const Flags three = {{"a", false}, {"b", true}, {"c", false}};
    EXPECT_EQ(LocalWords::summaryLine("fr", 10, three),
              "3 of 10 words tracked in France are English without a reason recorded");
    EXPECT_EQ(LocalWords::summaryLine("us", 1, {}),
              "0 of 1 words tracked in United States are English without a reason recorded");
    // A code without a known country name is shown in upper case instead of failing.
    EXPECT_EQ(LocalWords::summaryLine("qq", 2, three),
              "3 of 2 words tracked in QQ are English without a reason recorded");
}

TEST(LocalWords, CountryCheckShares) {
    // Builds a check with the given number of identical flags, since the shares depend on how many
    // there are and not on their terms.
    const auto checkOf = [](int64_t total, std::size_t flagged, bool copied = false) {
        return LocalWords::CountryCheck{"fr", "fr", total, Flags(flagged, LocalWords::Flag{"x", copied})};
    };
    // Two conditions must hold: more than three keywords, and at least half of them flagged. 2 of
    // 4 is exactly half and counts, 3 of 7 is about 0.43 and does not.
    EXPECT_TRUE(checkOf(4, 2).mostlyEnglish());
    EXPECT_FALSE(checkOf(3, 1).mostlyEnglish());
    EXPECT_FALSE(checkOf(3, 3).mostlyEnglish()) << "three keywords or fewer never count";
    EXPECT_FALSE(checkOf(7, 3).mostlyEnglish());
    EXPECT_DOUBLE_EQ(checkOf(4, 1).share(), 0.25);
    // With no keywords the share is defined as 0, which avoids dividing by zero.
    EXPECT_DOUBLE_EQ(checkOf(0, 0).share(), 0.0);
    EXPECT_FALSE(checkOf(4, 2).hasCopied());
    EXPECT_TRUE(checkOf(4, 2, true).hasCopied());
    EXPECT_EQ(checkOf(4, 2).summary(),
              "2 of 4 words tracked in France are English without a reason recorded");

    // The language is derived from the country, and the total counts the terms passed in, flagged
    // or not: two here, of which "batteries" is flagged.
    const auto made = LocalWords::CountryCheck::make("de", {"batteries", "akku"}, {}, {}, {});
    EXPECT_EQ(made, (LocalWords::CountryCheck{"de", "de", 2, {{"batteries", false}}}));
}

namespace {

class LocalWordsStore : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The colon matters: names() yields both the full name and the part before it, and the
        // tests below expect both.
        addApp("app", "Brand: Sleep Sounds");
    }

    // Writes straight to the store without going through LocalWords, so a test can plant values
    // that saveExceptions would refuse.
    void setSetting(const std::string& key, const std::string& value) {
        store->setAppSetting("app", key, value, clock.now());
    }
};

} // namespace

TEST_F(LocalWordsStore, ExceptionsRoundTripPerLanguage) {
    LocalWords::saveExceptions(*store, "app", "fr",
                               {{"Sleep  Tracker", Reason::searchedInEnglish, "Apple Ads shows 40 | steady."},
                                {"Zigbee", Reason::name, "A protocol name."}},
                               clock.now());
    // The key holds the language and the folded term, the value the reason, the term as typed and
    // the explanation. Because the explanation comes last, its own "|" can be kept when the value
    // is split.
    EXPECT_EQ(store->appSetting("app", "local-ok:fr:sleep tracker"),
              "searched_in_english|Sleep  Tracker|Apple Ads shows 40 | steady.");
    const auto saved = LocalWords::exceptions(*store, "app", "fr");
    EXPECT_EQ(saved, (std::map<std::string, LocalWords::Exception>{
                         {"sleep tracker",
                          {"Sleep  Tracker", Reason::searchedInEnglish, "Apple Ads shows 40 | steady."}},
                         {"zigbee", {"Zigbee", Reason::name, "A protocol name."}}}));
    EXPECT_TRUE(LocalWords::exceptions(*store, "app", "de").empty());

    // "zigbee" folds to the same key as the "Zigbee" saved above, so this replaces the earlier
    // entry instead of adding a second one.
    LocalWords::saveExceptions(*store, "app", "fr", {{"zigbee", Reason::localWord, "Said the same way."}},
                               clock.now());
    EXPECT_EQ(LocalWords::exceptions(*store, "app", "fr").at("zigbee").reason, Reason::localWord);
}

TEST_F(LocalWordsStore, ExceptionPrefixIsPlainText) {
    LocalWords::saveExceptions(*store, "app", "fr", {{"zigbee", Reason::name, "A protocol name."}},
                               clock.now());
    // "_" and "%" are wildcards in an SQL LIKE pattern, where "f_" would also match "fr". "f" must
    // find nothing either, so the match has to include the colon after the language.
    for (const char* language : {"f_", "%", "fr:%", "FR", "f"})
        EXPECT_TRUE(LocalWords::exceptions(*store, "app", language).empty()) << language;
    LocalWords::saveExceptions(*store, "app", "x%", {{"mqtt", Reason::name, "A protocol name."}},
                               clock.now());
    // The same sign in a language that was really saved must still find its own entry, so
    // wildcards cannot simply be rejected.
    EXPECT_EQ(LocalWords::exceptions(*store, "app", "x%").size(), 1u);
}

TEST_F(LocalWordsStore, UnreadableExceptionsAreSkipped) {
    setSetting("local-ok:fr:a", "name||A protocol name.");     // empty term piece: two pieces
    setSetting("local-ok:fr:b", "english|b|A protocol name."); // no such reason
    setSetting("local-ok:fr:c", "name|c");                     // no why
    setSetting("local-ok:fr:d", "name|d|why|with|bars");       // the third piece keeps further bars
    setSetting("local-ok:fr:e", "|name|e|A protocol name.");   // a leading empty piece does not count
    setSetting("local-ok:fr:", "name|blank|A protocol name."); // an empty folded key is read as such
    // The map key is taken from the setting's key and not from the term piece, which is why the
    // last planted row appears under "" while its term is "blank".
    const auto saved = LocalWords::exceptions(*store, "app", "fr");
    EXPECT_EQ(saved, (std::map<std::string, LocalWords::Exception>{
                         {"d", {"d", Reason::name, "why|with|bars"}},
                         {"e", {"e", Reason::name, "A protocol name."}},
                         {"", {"blank", Reason::name, "A protocol name."}}}));
}

TEST_F(LocalWordsStore, SavingRefusesATermThatCouldNotBeReadBack) {
    // The good item stands first on purpose. It could be written before the bad one is noticed
    // unless the whole list is checked up front.
    EXPECT_THROW(LocalWords::saveExceptions(
                     *store, "app", "fr",
                     {{"fine", Reason::name, "A protocol name."}, {"a|b", Reason::name, "A protocol name."}},
                     clock.now()),
                 LumoError);
    EXPECT_TRUE(LocalWords::exceptions(*store, "app", "fr").empty()) << "nothing is written";
}

TEST_F(LocalWordsStore, EnglishTermsNamesAndChecks) {
    addKeyword("app", "us", "Sleep Tracker");
    addKeyword("app", "gb", "white noise");
    addKeyword("app", "fr", "sleep tracker");
    addKeyword("app", "fr", "bruit blanc");
    addKeyword("app", "fr", "sounds");
    addKeyword("app", "ca", "sleep aid"); // Canada's main language is English
    addKeyword("app", "de", "batteries");
    addKeyword("app", "de", "zigbee");
    // "night light" would be flagged for German, but an inactive keyword is neither checked nor
    // counted, so the total for "de" stays at 2.
    store->setKeywordActive(addKeyword("app", "de", "night light").id, false);
    // Keywords of a listing are one comma-separated string. The pieces are trimmed and the blank
    // one is dropped, and the German listing adds nothing to the English list.
    setSetting(
        "listingSnapshot",
        R"([{"locale":"en-US","keywords":"rain , ,zigbee,\tfan "},{"locale":"de-DE","keywords":"akku"}])");
    setSetting("glossary", R"([{"term":"Zigbee","note":"protocol"},{"term":"tv"}])");

    EXPECT_EQ(LocalWords::englishTerms(*store, "app"),
              (std::set<std::string>{"sleep tracker", "white noise", "sleep aid", "rain", "zigbee", "fan"}));
    // The order is the full name, the part before the colon, then the glossary terms in their
    // stored order. The second glossary entry shows that a note is optional.
    EXPECT_EQ(LocalWords::names(*store, "app"),
              (std::vector<std::string>{"Brand: Sleep Sounds", "Brand", "Zigbee", "tv"}));

    // "zigbee" is in the English list through the listing, yet passes because the glossary makes
    // it a name. "sleep tracker" is copied from the US keywords, while "sounds" is merely generic.
    // Countries that speak English are left out, and "de" precedes "fr" although its keywords were
    // added later.
    const auto checks = LocalWords::check(*store, "app");
    EXPECT_EQ(checks, (std::vector<LocalWords::CountryCheck>{
                          {"de", "de", 2, {{"batteries", false}}},
                          {"fr", "fr", 3, {{"sleep tracker", true}, {"sounds", false}}}}));
}

TEST_F(LocalWordsStore, BrokenSettingsAreIgnored) {
    addKeyword("app", "fr", "rain");
    // Valid JSON of the wrong form: this entry lacks a locale, so its keywords cannot be taken as
    // English, and the glossary below is an object where a list is expected. Both count as having
    // no entries.
    setSetting("listingSnapshot", "[{\"keywords\":\"rain\"}]");
    setSetting("glossary", "{\"term\":\"Zigbee\"}");
    EXPECT_TRUE(LocalWords::englishTerms(*store, "app").empty());
    EXPECT_EQ(LocalWords::names(*store, "app"), (std::vector<std::string>{"Brand: Sleep Sounds", "Brand"}));
    // An unknown app gives empty results and no exception, so callers need not look the app up
    // first.
    EXPECT_TRUE(LocalWords::names(*store, "nobody").empty());
    EXPECT_TRUE(LocalWords::check(*store, "nobody").empty());
}

TEST_F(LocalWordsStore, NamesOfColonNames) {
    addApp("colons", ":: :");
    addApp("plain", "Sleep");
    addApp("leading", ":Sleep: Sounds");
    // The second entry is present even when it adds nothing: it is empty for ":: :" and repeats
    // the full name for "Sleep". Code using the list must cope with blank and duplicate names.
    EXPECT_EQ(LocalWords::names(*store, "colons"), (std::vector<std::string>{":: :", ""}));
    EXPECT_EQ(LocalWords::names(*store, "plain"), (std::vector<std::string>{"Sleep", "Sleep"}));
    // An empty piece before a leading colon is skipped, so the short name is "Sleep" and not
    // blank.
    EXPECT_EQ(LocalWords::names(*store, "leading"), (std::vector<std::string>{":Sleep: Sounds", "Sleep"}));
}

TEST_F(LocalWordsStore, StoredSummaryChangesOnlyWithItsText) {
    addKeyword("app", "fr", "sleep tracker");
    addKeyword("app", "fr", "white noise");
    addKeyword("app", "fr", "bruit blanc");
    addKeyword("app", "fr", "sommeil");
    // The US keyword makes "white noise" a copied term in French. "sleep tracker" is in no English
    // list here and is flagged for its generic words, so the two end up in different lists of the
    // summary.
    addKeyword("app", "us", "white noise");
    addApp("clean", "Clean");
    addKeyword("clean", "fr", "sommeil");

    // No app id is passed: one call covers the apps in the store. Two of four French keywords are
    // flagged, just enough for "mostlyEnglish", while "clean" has no flags and gets no setting.
    LocalWords::storeCheck(*store, clock.now());
    const std::string expected =
        R"({"countries":{"fr":{"copied":["white noise"],"english":["sleep tracker"],"language":"fr",)"
        R"("mostlyEnglish":true,"total":4}},"v":1})";
    EXPECT_EQ(store->appSetting("app", "localWordCheck"), expected);
    EXPECT_EQ(store->appSetting("clean", "localWordCheck"), std::nullopt);
    // Reading the text and writing it again must give the same characters, because the stored
    // summary is compared as text to decide on a write.
    EXPECT_EQ(LocalWordCheckRecord::fromJSON(nlohmann::json::parse(expected)).jsonText(), expected);

    const auto firstWritten = store->appSettingUpdatedAt("app", "localWordCheck");
    // Moving the clock makes a needless write visible: it would carry a time one hour later than
    // the first.
    clock.advance(3600);
    LocalWords::storeCheck(*store, clock.now());
    EXPECT_EQ(store->appSettingUpdatedAt("app", "localWordCheck"), firstWritten);

    // With both flagged terms excused no country has a flag left, so the next run removes the
    // setting instead of storing an empty summary.
    LocalWords::saveExceptions(*store, "app", "fr",
                               {{"sleep tracker", Reason::searchedInEnglish, "Apple Ads popularity 40."},
                                {"white noise", Reason::searchedInEnglish, "Apple Ads popularity 35."}},
                               clock.now());
    LocalWords::storeCheck(*store, clock.now());
    EXPECT_EQ(store->appSetting("app", "localWordCheck"), std::nullopt) << "the last flag gone deletes it";
}
