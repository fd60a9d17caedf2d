#include "base/CopyCheck.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

using Lines = std::vector<std::string>;

Lines check(const std::string& text, const std::string& locale,
            std::optional<std::string> english = std::nullopt, const Lines& names = {}) {
    return CopyCheck::check(text, locale, english, names);
}

} // namespace

TEST(CopyCheck, ScriptKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh-Hant", "zh-Hant"}, {"zh-Hant-TW", "zh-Hant"}, {"zh-TW", "zh-Hant"}, {"zh-HK", "zh-Hant"},
        {"zh", "zh-Hans"},      {"zh-Hans", "zh-Hans"},    {"zh-CN", "zh-Hans"}, {"ZH-TW", "ZH"},
        {"fr-FR", "fr"},        {"pt_BR", "pt"},           {"ja", "ja"},         {"", ""},
    };
    for (const auto& [locale, key] : cases)
        EXPECT_EQ(CopyCheck::scriptKey(locale), key) << locale;
}

TEST(CopyCheck, CleanTextsPass) {
    EXPECT_EQ(check("Suivez votre sommeil\u202F!", "fr-FR", "Track your sleep!"), Lines{});
    EXPECT_EQ(check("睡眠を記録。", "ja", "Track your sleep."), Lines{});
    EXPECT_EQ(check("「睡眠」", "ja", "Track your sleep."), Lines{}) << "a closing bracket ends a line";
    EXPECT_EQ(check("¿Qué?", "es-ES"), Lines{});
    EXPECT_EQ(check("Schlaf\n", "de-DE"), Lines{}) << "a trailing line break alone is no problem";
}

TEST(CopyCheck, PhraseMarksAgainstTheEnglish) {
    struct Case {
        std::string text, locale, english;
        Lines lines;
    } cases[] = {
        {"Suivez votre sommeil",
         "fr-FR",
         "Track your sleep.",
         {"\"Suivez votre sommeil\" lost its final punctuation (English: \"Track your sleep.\"); keep the "
          "final mark."}},
        {"睡眠を記録",
         "ja",
         "Track your sleep.",
         {"\"睡眠を記録\" lost its final punctuation (English: \"Track your sleep.\"); keep the final mark "
          "as 。."}},
        {"快速简单私密的应用",
         "zh-Hans",
         "Fast. Simple. Private.",
         {"\"快速简单私密的应用\" has no punctuation where the English has 3 phrases (\"Fast. Simple. "
          "Private.\"). "
          "Keep the phrase marks (、 between, 。 at the end)."}},
        {"快速简单私密",
         "zh-Hans",
         "Fast. Simple. Private.",
         {"\"快速简单私密\" lost its final punctuation (English: \"Fast. Simple. Private.\"); keep the final "
          "mark as "
          "。."}},
        {"Chargement en cours",
         "fr-FR",
         "Loading...",
         {"\"Chargement en cours\" has no punctuation where the English has 3 phrases (\"Loading...\"). Keep "
          "the "
          "phrase marks."}},
        {"Charge", "fr-FR", "Loading...", {}},
        // Line by line: a middle mark closes a line that is not the last.
        {"Rapide,\nSimple",
         "fr-FR",
         "Fast.\nSimple.",
         {"\"Simple\" lost its final punctuation (English: \"Simple.\"); keep the final mark."}},
        // ... but never the last line, nor a text of one line.
        {"Rapide,\nSimple,",
         "fr-FR",
         "Fast.\nSimple.",
         {"\"Simple,\" lost its final punctuation (English: \"Simple.\"); keep the final mark."}},
        {"Suivez votre sommeil\u202F;",
         "fr-FR",
         "Track your sleep.",
         {"\"Suivez votre sommeil\u202F;\" lost its final punctuation (English: \"Track your sleep.\"); keep the "
          "final mark."}},
        {"睡眠を記録、",
         "ja",
         "Track your sleep.",
         {"\"睡眠を記録、\" lost its final punctuation (English: \"Track your sleep.\"); keep the final mark "
          "as 。."}},
        // Three English lines against two: compared as whole texts.
        {"Rapide.\nSimple.", "fr-FR", "Fast\nSimple\nPrivate", {}},
        {"สวัสดี", "th", "Hello.", {}},
        {"ສະບາຍດີ", "lo", "Hello.", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.text, c.locale, c.english), c.lines) << c.text;
    EXPECT_EQ(check("Suivez votre sommeil", "fr-FR"), Lines{}) << "no English, no comparison";
}

TEST(CopyCheck, NamesStayAsInEnglish) {
    EXPECT_EQ(check("Im App-Store laden", "de-DE", "Get it on the App Store"),
              Lines{"Keep \"App Store\" exactly as written; it's a name."});
    EXPECT_EQ(check("Im XApp Storey laden", "de-DE", "Get it on the App Store"), Lines{})
        << "the text test is a plain substring test";
    EXPECT_EQ(check("Für iPhones", "de-DE", "For iPhones"), Lines{})
        << "a letter after the name in the English";
    EXPECT_EQ(check("Für Ihr Telefon", "de-DE", "For your iPhone"),
              Lines{"Keep \"iPhone\" exactly as written; it's a name."});
    EXPECT_EQ(check("Dein Schlaf", "de-DE", "Your sleep"), Lines{})
        << "names only count when the English has them";
    EXPECT_EQ(check("Mit Dingsbums", "de-DE", "With Zigbee", {"Zigbee", "Zigbee", ""}),
              Lines{"Keep \"Zigbee\" exactly as written; it's a name."});
    // A caller's name is matched literally, never as a pattern.
    EXPECT_EQ(check("Mit C", "de-DE", "With C++", {"C++"}),
              Lines{"Keep \"C++\" exactly as written; it's a name."});
    EXPECT_EQ(check("Mit Ax", "de-DE", "With Ax", {"A.", "(", "[x"}), Lines{});
    EXPECT_EQ(check("Dein Handy", "de-DE", "Your Photo(s)", {"Photo(s)"}),
              Lines{"Keep \"Photo(s)\" exactly as written; it's a name."});
    EXPECT_EQ(check("Ohne Namen", "de-DE", "Without names", {"\\E.*"}), Lines{});
    EXPECT_EQ(check("Ohne", "de-DE", "Without"), Lines{}) << "without the English no name line";
    EXPECT_EQ(check("Für Ihr Telefon", "de-DE"), Lines{});
}

TEST(CopyCheck, ScriptPunctuation) {
    struct Case {
        std::string text, locale;
        Lines lines;
    } cases[] = {
        {"睡眠を記録. 毎日", "ja", {"Use 。 and 、 in Japanese, not \"録.\"."}},
        {"睡眠を記録,毎日", "ja", {"Use 。 and 、 in Japanese, not \"録,毎\"."}},
        {"记录睡眠.", "zh-Hans", {"Use 。 and ， in Chinese (Simplified), not \"眠.\"."}},
        {"記錄睡眠. 每天", "zh-TW", {"Use 。 and ， in Chinese (Traditional), not \"眠.\"."}},
        {"睡眠を記録 。", "ja", {"No space before \"。\"."}},
        {"수면 기록。", "ko", {"Korean uses Latin punctuation (. ,), not 。、，."}},
        {"Schlaf，Ruhe", "de-DE", {"German uses Latin punctuation (. ,), not 。、，."}},
        {"Dorme、bem", "xx-YY", {"xx uses Latin punctuation (. ,), not 。、，."}},
        {"用iPhone记录",
         "zh-Hans",
         {"Add a space between Latin words and Chinese characters (\"用i\" → \"用 i\")."}},
        {"用 iPhone 记录", "zh-Hant", {}},
        {"記録App", "ja", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.text, c.locale), c.lines) << c.text;
}

TEST(CopyCheck, FrenchAndSpanishConventions) {
    struct Case {
        std::string text, locale;
        Lines lines;
    } cases[] = {
        {"Bonjour!",
         "fr-FR",
         {"French needs a space before \"!\" (\"r !\", ideally a narrow no-break space, U+202F; use the same "
          "space "
          "everywhere)."}},
        {"Remarque: texte",
         "fr-CA",
         {"French needs a space before \":\" (\"e :\", ideally a no-break space, U+00A0; use the same space "
          "everywhere)."}},
        {"Bonjour !",
         "fr-FR",
         {"Use a narrow no-break space (U+202F) before \"!\" in French, not a plain space, so it can't wrap "
          "onto its "
          "own line."}},
        {"Remarque : texte",
         "fr-FR",
         {"Use a no-break space (U+00A0) before \":\" in French, not a plain space, so it can't wrap onto "
          "its own "
          "line."}},
        {"Jusqu'à 10 % de batterie",
         "fr-FR",
         {"Use a narrow no-break space (U+202F) before \"%\" in French, not a plain space, so it can't wrap "
          "onto "
          "its own line."}},
        {"« Oui ! »",
         "fr-FR",
         {"Use a narrow no-break space (U+202F) before \"!\" in French, not a plain space, so it can't wrap "
          "onto its "
          "own line."}},
        {"Bonjour\u202F!", "fr-FR", {}},
        {"Bonjour!", "de-DE", {}},
        {"Qué bien!", "es-ES", {"Spanish opens with ¡ where a sentence ends with !."}},
        {"¡Hola! Qué tal? Bien.", "es-MX", {"Spanish opens with ¿ where a sentence ends with ?."}},
        {"Hola? Bien!",
         "es-ES",
         {"Spanish opens with ¿ where a sentence ends with ?.",
          "Spanish opens with ¡ where a sentence ends with !."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.text, c.locale), c.lines) << c.text;
}

TEST(CopyCheck, StraySpaces) {
    EXPECT_EQ(check("Dein  Schlaf", "de-DE"), Lines{"Double space."});
    EXPECT_EQ(check("Dein\t Schlaf", "de-DE"), Lines{"Double space."}) << "a tab and a space";
    EXPECT_EQ(check("Dein \n Schlaf", "de-DE"), Lines{}) << "a line break between spaces";
    EXPECT_EQ(check(" Schlaf", "de-DE"), Lines{"Leading or trailing space."});
    EXPECT_EQ(check("Schlaf ", "de-DE", "Sleep "), Lines{}) << "the English ends with a space too";
    EXPECT_EQ(check("Schlaf ", "de-DE", "Sleep"), Lines{"Leading or trailing space."});
    EXPECT_EQ(check("Schlaf \n", "de-DE"), Lines{}) << "only spaces before a final line break are not outer";
}

TEST(CopyCheck, ChecksComeInTheirOrder) {
    EXPECT_EQ(
        check(" Bonjour!  App-Store", "fr-FR", "Hello! App Store."),
        (Lines{
            "\"Bonjour!  App-Store\" lost its final punctuation (English: \"Hello! App Store.\"); keep the "
            "final mark.",
            "Keep \"App Store\" exactly as written; it's a name.",
            "French needs a space before \"!\" (\"r !\", ideally a narrow no-break space, U+202F; use the "
            "same space everywhere).",
            "Double space.", "Leading or trailing space."}));
}

TEST(CopyCheck, SentencesAndFirstMatch) {
    EXPECT_EQ(CopyCheck::sentences("Hola. ¿Qué?\nBien"), (Lines{"Hola.", " ¿Qué?", "\n", "Bien"}));
    EXPECT_EQ(CopyCheck::sentences("Fin."), Lines{"Fin."});
    EXPECT_EQ(CopyCheck::sentences(""), Lines{});
    EXPECT_EQ(CopyCheck::firstMatch("a1b22", R"(\d+)"), "1");
    EXPECT_EQ(CopyCheck::firstMatch("abc", R"(\d)"), std::nullopt);
}
