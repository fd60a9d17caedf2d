/*
 * Checks the answers of get_app_context and set_glossary, called by name through the fixture and
 * compared with exact texts and JSON. Most tests first seed the store with settings, keyword
 * checks, tracked words or an approved draft, then read the brief back and look at the parts that
 * seed should change. The expected notes are shared constants because their wording and their
 * order in the brief are both part of what is checked. The glossary tests go the other way: they
 * call the tool and then read the raw setting from the store.
 */
#include "mcp/AppToolsFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

const std::string limitsNote = "Listing limits: name and subtitle 30 characters, keyword field 100, "
                               "promotional text 170, description 4000.";
const std::string notConnectedNote =
    "App Store Connect isn't connected, so categories and in-app purchases are missing.";
const std::string localWordRuleNote =
    "Local-word rule: outside English, every subtitle word, keyword and tracked word is what people in that "
    "country type. English stays only as a name with no local word, when the English spelling is also the "
    "local word, or when people there search it in English (english_ok with a reason).";
// Starts with the closing parenthesis because it is glued to a list of words: "(zebra focus" plus
// this text gives "(zebra focus). Track the words people there type, ...".
const std::string localWordAdvice =
    "). Track the words people there type, then drop_keyword the English copies.";

// Saved as the app's store ID and reused for a search result, so that the brief can tell the app
// itself from its rivals.
constexpr int64_t ownStoreID = 999;

struct Rival {
    int64_t id;
    std::string name;
    int64_t ratings;
};

// Gives each test the app t1 and short ways to seed the store without going through the tools
// under test.
class AppContextToolTests : public AppToolsFixture {
protected:
    void SetUp() override {
        app = saveApp("t1", "ACME", "app1");
        // The store ID is set on the local copy after the fixture has saved the app, so the second
        // save is what brings it into the store.
        app.storeID = ownStoreID;
        store.saveApp(app);
    }

    // Tracks the term and stores a check whose results are the rivals, in order.
    void checked(const std::string& country, const std::string& term, const std::vector<Rival>& results) {
        // The keyword has to be added first, since the check is saved against the keyword's id.
        const auto keyword =
            store.addKeyword(app.id, country, term, std::nullopt, std::nullopt, std::nullopt, "agent");
        KeywordCheck check;
        check.term = term;
        check.country = country;
        check.checkedAt = clock.now();
        // The position in the vector becomes the search rank. The competitor test relies on this
        // when it puts a rival in fourth place.
        for (const auto& rival : results) {
            KeywordCheck::TopApp top;
            top.id = rival.id;
            top.name = rival.name;
            top.ratings = rival.ratings;
            check.topApps.push_back(top);
        }
        store.saveCheck(check, keyword.id);
    }

    void track(const std::string& country, const std::vector<std::string>& terms) {
        for (const auto& term : terms)
            store.addKeyword(app.id, country, term, std::nullopt, std::nullopt, std::nullopt, "agent");
    }

    // Adds a proposal and approves it in one step, so the listing text counts as an approved
    // draft.
    void approve(const ListingText& listing) {
        store.decideProposal(store.addProposal(app.id, listing, "why", {}, "writer").id, "approved");
    }

    TrackedApp app;
};

// Builds one expected row of the competitors list. Pass the searches in alphabetical order,
// because the comparison is exact and the brief lists them that way.
json competitor(const std::string& country, const std::string& name, int64_t ratings,
                const std::vector<std::string>& searches) {
    return {{"country", country}, {"name", name}, {"ratings", ratings}, {"searches", searches}};
}

TEST_F(AppContextToolTests, WithNothingConnectedTheBriefStandsOnTheStore) {
    EXPECT_EQ(call("get_app_context", {{"app_id", "nope"}}).text, unknownApp("nope"));
    // Acme differs from the app's name ACME only in case, so the two must give one entry. Only
    // Zigbee carries a note, so the glossary adds a single line to the notes, placed right after
    // the limits.
    store.setAppSetting(app.id, "glossary", R"([{"term":"Acme"},{"term":"Zigbee","note":"a protocol"}])", 1);

    const json brief = callJSON("get_app_context", {{"app_id", "t1"}}, false);
    EXPECT_EQ(brief["app"], "ACME");
    EXPECT_EQ(brief["primaryLocale"], "en-US");
    EXPECT_EQ(brief["categories"], json::array());
    EXPECT_EQ(brief["purchases"], json::array());
    EXPECT_EQ(brief["otherLanguages"], json::array());
    EXPECT_EQ(brief["competitors"], json::array());
    EXPECT_FALSE(brief.contains("mainListing"));
    EXPECT_FALSE(brief.contains("stringCatalog"));
    EXPECT_EQ(brief["doNotTranslate"], (json{"Acme", "Zigbee"}))
        << "the glossary's spelling wins over the name's";
    EXPECT_EQ(brief["notes"], (json{limitsNote, "Zigbee: a protocol", notConnectedNote, localWordRuleNote}));
    ASSERT_EQ(brief["addNext"].size(), 12u);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // line starts with this text.
    EXPECT_EQ(brief["addNext"][0].get<std::string>().rfind("en-GB (default in ", 0), 0u)
        << brief["addNext"][0];
}

TEST_F(AppContextToolTests, TheMainListingIsTheLiveTextOrTheApprovedDraft) {
    // The snapshot holds de-DE and fr-FR but not en-US, the primary locale. The brief must then
    // leave mainListing out instead of promoting another language to it.
    store.setAppSetting(app.id, "listingSnapshot", R"([{"locale":"de-DE","name":"Acme"},{"locale":"fr-FR"}])",
                        1);
    store.setAppSetting(app.id, "stringCatalog", "/work/App.xcodeproj", 1);
    const json withoutMain = callJSON("get_app_context", {{"app_id", "t1"}}, false);
    EXPECT_FALSE(withoutMain.contains("mainListing"));
    EXPECT_EQ(withoutMain["otherLanguages"], (json{"de-DE", "fr-FR"}));
    EXPECT_EQ(withoutMain["stringCatalog"], "/work/App.xcodeproj");
    for (const auto& line : withoutMain["addNext"]) {
        EXPECT_NE(line.get<std::string>().rfind("de-DE ", 0), 0u) << "the listing has it already";
        EXPECT_NE(line.get<std::string>().rfind("fr-FR ", 0), 0u) << "the listing has it already";
    }

    // The approved draft is in the primary locale, so it fills the gap the snapshot left. No
    // glossary is stored in this test, so PDF can reach doNotTranslate only through the draft's
    // description.
    ListingText draft;
    draft.locale = "en-US";
    draft.name = "ACME";
    draft.description = "Export every note as PDF.";
    approve(draft);
    const json withDraft = callJSON("get_app_context", {{"app_id", "t1"}}, false);
    EXPECT_EQ(withDraft["mainListing"], draft.toJSON());
    EXPECT_EQ(withDraft["otherLanguages"], (json{"de-DE", "fr-FR"}));
    const auto& terms = withDraft["doNotTranslate"];
    EXPECT_NE(std::find(terms.begin(), terms.end(), "PDF"), terms.end()) << terms;
}

TEST_F(AppContextToolTests, CompetitorsAreEachCountrysTopFiveListedByName) {
    // Zed and Yak appear in three German searches and Wolf in two. Vole, Uhu and Tapir have one
    // each, so their ratings of 100, 7 and 1 decide, and Tapir drops out as the sixth. In "eins"
    // the app itself takes first place, which leaves Xen fourth and uncounted despite 900 ratings.
    const Rival zed{1, "Zed", 10}, yak{2, "Yak", 50}, xen{3, "Xen", 900}, wolf{4, "Wolf", 5},
        vole{5, "Vole", 100}, uhu{6, "Uhu", 7}, tapir{7, "Tapir", 1}, own{ownStoreID, "ACME", 5000};
    checked("de", "eins", {own, zed, yak, xen});
    checked("de", "zwei", {zed, yak, wolf});
    // Zed has 12 ratings here and 10 in the other checks. The brief must still show one Zed row,
    // with 10.
    checked("de", "drei", {{1, "Zed", 12}, vole, uhu});
    checked("de", "vier", {tapir, yak, wolf});
    checked("us", "one", {zed});

    const json all = callJSON("get_app_context", {{"app_id", "t1"}}, false);
    const json german = {
        competitor("de", "Uhu", 7, {"drei"}),
        competitor("de", "Vole", 100, {"drei"}),
        competitor("de", "Wolf", 5, {"vier", "zwei"}),
        competitor("de", "Yak", 50, {"eins", "vier", "zwei"}),
        competitor("de", "Zed", 10, {"drei", "eins", "zwei"}),
    };
    json expected = german;
    expected.push_back(competitor("us", "Zed", 10, {"one"}));
    EXPECT_EQ(all["competitors"], expected) << "Tapir has the fewest searches and ratings; Xen is fourth";

    // The country filter ignores case. A known country without checks, such as jp, gives an empty
    // list, while an unknown one is an error.
    EXPECT_EQ(callJSON("get_app_context", {{"app_id", "t1"}, {"country", "DE"}}, false)["competitors"],
              german);
    EXPECT_EQ(callJSON("get_app_context", {{"app_id", "t1"}, {"country", "jp"}}, false)["competitors"],
              json::array());
    const auto unknown = call("get_app_context", {{"app_id", "t1"}, {"country", "zz"}});
    EXPECT_TRUE(unknown.isError);
    EXPECT_EQ(unknown.text, "Unexpected data: Unknown country \"zz\". Use a two-letter App Store country code that storefronts lists, such as us.")
        << "never the whole brief for a country no storefront has";
}

TEST_F(AppContextToolTests, CountriesWithTooMuchEnglishGetANote) {
    // The US term is repeated in Germany, so one copied word of four is enough for a Fix note.
    // France copies nothing, but two of its four words are English, which gives Redo. Italy shows
    // that a high share alone isn't enough: all three words are English and no note follows.
    track("us", {"zebra focus"});
    track("de", {"zebra focus", "gewohnheit", "ziele", "tagebuch"});
    track("fr", {"daily planner", "habit tracker", "habitude", "objectifs"});
    track("it", {"smart timer", "daily goals", "weekly notes"});
    const std::string fixGermany =
        "Fix DE: 1 of 4 words tracked in Germany are English without a reason recorded (zebra focus" +
        localWordAdvice;
    const std::string redoFrance = "Redo FR: 2 of 4 words tracked in France are English without a reason "
                                   "recorded (daily planner, habit tracker" +
                                   localWordAdvice;

    const json all = callJSON("get_app_context", {{"app_id", "t1"}}, false);
    EXPECT_EQ(all["notes"], (json{limitsNote, notConnectedNote, localWordRuleNote, fixGermany, redoFrance}))
        << "three English words of three, none copied, is no note";
    EXPECT_EQ(callJSON("get_app_context", {{"app_id", "t1"}, {"country", "de"}}, false)["notes"],
              (json{limitsNote, notConnectedNote, localWordRuleNote, fixGermany}));
}

TEST_F(AppContextToolTests, AppStoreConnectGivesCategoriesAndItsFailureOnlyANote) {
    // No App Store Connect answers are prepared yet, so the read fails. Without glossary notes the
    // missing-connection note sits at index 1, right after the limits.
    const json failed = callJSON("get_app_context", {{"app_id", "t1"}});
    EXPECT_EQ(failed["notes"][1], notConnectedNote) << "a failed context read is a gap, not an error";

    api.document(
        "/v1/apps/app1/appInfos",
        {{"data",
          {{{"type", "appInfos"},
            {"id", "i1"},
            {"attributes", {{"state", "PREPARE_FOR_SUBMISSION"}}},
            {"relationships",
             {{"primaryCategory", {{"data", {{"type", "appCategories"}, {"id", "PRODUCTIVITY"}}}}}}}}}}});
    // The empty purchase and subscription lists matter too: all three reads are given an answer
    // before the brief is expected to drop its note.
    api.list("/v1/apps/app1/inAppPurchasesV2", {}, 50);
    api.document("/v1/apps/app1/subscriptionGroups", {{"data", json::array()}});
    const json connected = callJSON("get_app_context", {{"app_id", "t1"}});
    EXPECT_EQ(connected["categories"], (json{"PRODUCTIVITY"}));
    EXPECT_EQ(connected["notes"], (json{limitsNote, localWordRuleNote}));
}

TEST_F(AppContextToolTests, SetGlossaryReplacesTheListWithTheTermsGiven) {
    EXPECT_EQ(call("set_glossary", {{"app_id", "nope"}, {"terms", {{{"term", "X"}}}}}).text,
              unknownApp("nope"));
    EXPECT_FALSE(store.appSetting("nope", "glossary"));

    struct Case {
        json terms;
        std::string answer;
        json stored;
    };
    // The cases run one after another on the same app, so each stored result also shows that the
    // earlier list was replaced, not merged. The term keeps its outer spaces, an empty note is
    // dropped, and an empty list clears the glossary.
    const std::vector<Case> cases = {
        {{{{"term", "Zigbee"}}, {{"term", "MQTT"}, {"note", "protocol"}}},
         "Saved 2 terms.",
         {{{"term", "Zigbee"}}, {{"term", "MQTT"}, {"note", "protocol"}}}},
        {{{{"term", " Acme "}, {"note", ""}}}, "Saved 1 term.", {{{"term", " Acme "}}}},
        {json::array(), "Saved 0 terms.", json::array()},
    };
    for (const auto& [terms, answer, stored] : cases) {
        EXPECT_EQ(call("set_glossary", {{"app_id", "t1"}, {"terms", terms}}).text, answer) << terms;
        // A missing setting parses as JSON null, so it fails the comparison instead of making the
        // parser throw.
        EXPECT_EQ(json::parse(store.appSetting("t1", "glossary").value_or("null")), stored) << terms;
    }
}

TEST_F(AppContextToolTests, AMalformedGlossaryCallKeepsTheStoredGlossary) {
    const json kept = {{{"term", "Zigbee"}, {"note", "protocol"}}};
    ASSERT_EQ(call("set_glossary", {{"app_id", "t1"}, {"terms", kept}}).text, "Saved 1 term.");

    const std::vector<std::pair<json, std::string>> cases = {
        {json(), "Missing terms"},
        {"Zigbee", "terms must be an array of objects, not a string."},
        {{{{"term", "MQTT"}}, "Matter"}, "terms[1] must be an object, not a string."},
        {{{{"term", 7}}}, "terms[0].term must be a string, not 7."},
        {{{{"note", "no term"}}}, "Missing terms[0].term"},
        {{{{"term", "  "}}}, "terms[0].term is empty. Pass the term itself."},
        {{{{"term", "MQTT"}, {"note", 5}}}, "terms[0].note must be a string, not 5."},
        {{{{"term", "MQTT"}, {"note", std::string(501, 'n')}}},
         "terms[0].note has 501 characters; at most 500 are accepted. Shorten it."},
        {{{{"term", std::string(101, 't')}}},
         "terms[0].term has 101 characters; at most 100 are accepted. Shorten it."},
        {{{{"term", "Zig\u001bbee"}}},
         "terms[0].term holds the control character U+001B at character 4. Texts may hold line breaks and "
         "tabs but no other control characters."},
    };
    for (const auto& [terms, error] : cases) {
        json arguments = {{"app_id", "t1"}};
        // A null case stands for leaving the argument out, which is how "Missing terms" is
        // reached.
        if (!terms.is_null()) arguments["terms"] = terms;
        const auto answer = call("set_glossary", arguments);
        EXPECT_TRUE(answer.isError) << terms;
        EXPECT_EQ(answer.text, "Unexpected data: " + error);
        EXPECT_EQ(json::parse(store.appSetting("t1", "glossary").value_or("null")), kept) << terms;
    }
    // Indexes 0 to 200 make 201 terms, one more than the limit. All of them are valid, so only the
    // count can cause the refusal.
    json tooMany = json::array();
    for (int index = 0; index < 201; ++index)
        tooMany.push_back({{"term", "t" + std::to_string(index)}});
    EXPECT_EQ(
        call("set_glossary", {{"app_id", "t1"}, {"terms", tooMany}}).text,
        "Unexpected data: Pass at most 200 terms at a time (201 given). Split them over several calls.");
    EXPECT_EQ(json::parse(store.appSetting("t1", "glossary").value_or("null")), kept);
}

} // namespace
} // namespace lumo::testing
