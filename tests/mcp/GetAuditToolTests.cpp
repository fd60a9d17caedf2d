/*
 * Tests get_audit, which scores an app's checked keywords country by country against its listing
 * and gives advice on them. A test saves a listing as JSON, tracks terms and records checks with
 * chosen rank and popularity, then calls the tool and reads single fields of the JSON answer.
 * Numbers that depend on the scoring are compared with each other instead of being fixed, so the
 * tests hold the order and the reasons, not the formula. Refusals and the answer for an app
 * without checks are compared as whole texts.
 */
#include "mcp/ToolCallFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

const std::string nothingToAudit =
    "No checked keywords yet. Research and save some with research_keywords first.";

class GetAuditToolTests : public ToolCallFixture {
protected:
    void SetUp() override { saveApp("app"); }

    // Stored as text under the same key a real listing snapshot has, and stamped with the
    // fixture's now.
    void saveListing(const json& languages) {
        store.setAppSetting("app", "listingSnapshot", languages.dump(), now);
    }

    // Takes the arguments by value because it adds to them. An empty {} arrives as a JSON null,
    // which the first [] turns into an object. A test about another app has to use call()
    // directly, since app_id is overwritten here.
    ToolAnswer audit(json arguments) {
        arguments["app_id"] = "app";
        return call("get_audit", arguments);
    }

    // An error answer is plain text that would throw when parsed, so it is recorded as a failure
    // and an empty object returned.
    json auditJSON(const json& arguments) {
        const auto answer = audit(arguments);
        EXPECT_FALSE(answer.isError) << answer.text;
        return answer.isError ? json::object() : json::parse(answer.text);
    }

    // Keeps the order of the answer, so comparing the result checks the sorting as well as the
    // verdicts.
    static std::vector<std::pair<std::string, std::string>> verdicts(const json& out) {
        std::vector<std::pair<std::string, std::string>> made;
        for (const auto& advice : out["keyword_advice"])
            made.emplace_back(advice["verdict"],
                              advice["country"].get<std::string>() + " " + advice["term"].get<std::string>());
        return made;
    }

    // Three unranked checks over two weeks of a little-searched term: the advice is to replace it.
    void failing(const TrackedKeyword& keyword) {
        // Checks at 14, 7 and 0 days span the two weeks that the expected advice speaks of as 3
        // checks over 2 weeks.
        for (const double daysAgo : {14.0, 7.0, 0.0})
            check(keyword, daysAgo, std::nullopt, 10, 30);
    }
};

TEST_F(GetAuditToolTests, NothingCheckedIsAnOrdinaryAnswer) {
    EXPECT_EQ(audit({}).text, nothingToAudit);
    // A tracked keyword without a check leaves the answer as it was: checks count here, not
    // tracking.
    track("app", "de", "haushaltsbuch");
    EXPECT_EQ(audit({}).text, nothingToAudit);
    // From here on the app has something to audit in US, so asking for DE becomes an error that
    // points there.
    check(track("app", "us", "budget"), 0, 4, 60);
    // A country without checks is no empty audit: it names where the checked ones are.
    EXPECT_EQ(audit({{"country", "de"}}),
              (ToolAnswer{"No checked keywords in DE. The app has them in US; call get_audit without country for "
                          "all of them.",
                          true}));
    EXPECT_EQ(audit({{"country", "zz"}}),
              (ToolAnswer{"Unexpected data: Unknown country \"zz\". Use a two-letter App Store country code that "
                          "storefronts lists, such as us.",
                          true}));

    const auto unknown = call("get_audit", {{"app_id", "nobody"}});
    EXPECT_TRUE(unknown.isError);
    EXPECT_EQ(unknown.text, unknownApp("nobody"));
    EXPECT_EQ(call("get_audit", json::object()).text, "Unexpected data: Missing app_id");
}

TEST_F(GetAuditToolTests, WithoutAnyListingTheAppIsJudgedByItsName) {
    // The term repeats the app's own name, the one text there is to judge by when no listing is
    // saved.
    check(track("app", "us", "budget buddy"), 0, 1, 60);
    const auto out = auditJSON({});
    ASSERT_EQ(out["countries"].size(), 1u);
    EXPECT_EQ(out["countries"][0]["locale"], "en-US");
    EXPECT_EQ(out["score"], out["countries"][0]["score"]);
    EXPECT_EQ(out["with_drafts"], json::array());
    EXPECT_FALSE(out.contains("keyword_swap"));
    // Position 0 from rfind means the note starts with these words; the rest of it is left open.
    EXPECT_EQ(out["advice_note"].get<std::string>().rfind("Estimates from the stored weekly checks", 0), 0u);
}

TEST_F(GetAuditToolTests, OneCountrysSwapNeverAddsAnEnglishCopy) {
    // spiel stands in the German keywords and can therefore be taken out; haushaltsbuch is absent
    // from them and can be put in.
    saveListing(json::array({{{"locale", "en-US"}, {"name", "Budget Buddy"}, {"keywords", "money,spend"}},
                             {{"locale", "de-DE"}, {"name", "Budget Buddy"}, {"keywords", "geld,spiel"}}}));
    // Tracking the same English words in us is what makes budget planner a copy in de. No check is
    // needed for that.
    track("app", "us", "budget planner");
    failing(track("app", "de", "spiel"));
    check(track("app", "de", "haushaltsbuch"), 0, std::nullopt, 60);
    check(track("app", "de", "budget planner"), 0, std::nullopt, 90);

    const auto out = auditJSON({{"country", "DE"}});
    ASSERT_EQ(out["countries"].size(), 1u);
    EXPECT_EQ(out["countries"][0]["country"], "de");
    EXPECT_EQ(out["score"], out["countries"][0]["score"]);
    EXPECT_EQ(verdicts(out),
              (std::vector<std::pair<std::string, std::string>>{
                  {"replace", "de spiel"}, {"try", "de budget planner"}, {"try", "de haushaltsbuch"}}));
    // budget planner has the higher popularity, 90 against 60, and is still advised as a try, but
    // the swap passes over it and takes haushaltsbuch.
    EXPECT_EQ(
        out["keyword_swap"],
        (json{{"locale", "de-DE"},
              {"remove", "spiel"},
              {"add", "haushaltsbuch"},
              {"why", "Not in the top 200 for 3 checks over 2 weeks and few people search it. Worth trying: "
                      "people search it (popularity 60) and your listing doesn't use these words yet."}}));

    // Without a country the answer holds no swap, even though the same advice exists.
    EXPECT_FALSE(auditJSON({}).contains("keyword_swap"));
}

TEST_F(GetAuditToolTests, CountriesComeWeakestFirstAndAdviceByVerdictCountryAndTerm) {
    saveListing(json::array({{{"locale", "en-US"}, {"name", "Budget Buddy"}, {"keywords", "budget,money"}}}));
    // Tracked in the order us, gb, au, the reverse of the expected answer. au is unranked and so
    // scores lowest; gb and us have equal checks and equal scores, so the country code decides
    // between them.
    check(track("app", "us", "money"), 0, 2, 60);
    check(track("app", "gb", "money"), 0, 2, 60);
    check(track("app", "au", "money"), 0, std::nullopt, 60);
    const auto out = auditJSON({});
    std::vector<std::string> countries;
    for (const auto& audit : out["countries"])
        countries.push_back(audit["country"]);
    EXPECT_EQ(countries, (std::vector<std::string>{"au", "gb", "us"}));
    EXPECT_LT(out["countries"][0]["score"].get<int64_t>(), out["countries"][1]["score"].get<int64_t>());
    EXPECT_EQ(out["countries"][1]["score"], out["countries"][2]["score"]);
    // One check each: still to watch, so no advice at all.
    EXPECT_EQ(out["keyword_advice"], json::array());
}

TEST_F(GetAuditToolTests, OnlyThisAppsDraftsAreLaidOverTheListing) {
    // The name leaves out the word budget, so the keyword isn't covered until the French draft
    // brings it in.
    saveListing(json::array({{{"locale", "en-US"}, {"name", "Pocket Buddy"}}}));
    check(track("app", "fr", "budget"), 0, 5, 60);
    saveApp("other");
    ListingText french;
    french.locale = "fr-FR";
    french.name = "Pocket Buddy";
    french.keywords = "budget,\u00e9pargne";
    const auto foreign = store.addProposal("other", french, "", {}, "agent");
    const auto own = store.addProposal("app", french, "", {}, "agent");

    // Another app's draft and an id no draft has are refused alike, never audited without.
    for (const int64_t id : {foreign.id, int64_t{9999}})
        EXPECT_EQ(call("get_audit", {{"app_id", "app"}, {"proposal_ids", {own.id, id}}}),
                  (ToolAnswer{"This app has no listing draft #" + std::to_string(id) +
                                  ". Use an id that get_proposals lists for app_id app.",
                              true}));
    const auto before = auditJSON({});
    EXPECT_EQ(before["countries"][0]["locale"], "en-US");
    // The first case begins with another app's draft, yet the error names the string after it:
    // types are checked for the whole list before any id is looked up. An id with a fraction is
    // refused instead of rounded, and a bare number isn't taken as a list of one.
    for (const auto& [ids, error] : std::vector<std::pair<json, std::string>>{
             {{foreign.id, "x"}, "proposal_ids[1] must be an integer, not a string."},
             {{static_cast<double>(own.id) + 0.25},
              "proposal_ids[0] must be an integer, not " + json(static_cast<double>(own.id) + 0.25).dump() +
                  "."},
             {own.id, "proposal_ids must be an array of integers, not " + std::to_string(own.id) + "."}})
        EXPECT_EQ(call("get_audit", {{"app_id", "app"}, {"proposal_ids", ids}}).text,
                  "Unexpected data: " + error);

    // Sent as a floating-point number without a fraction, which is accepted as the id. With the
    // draft laid over, France is judged by fr-FR instead of en-US and its coverage rises.
    const auto after = auditJSON({{"proposal_ids", {static_cast<double>(own.id)}}});
    EXPECT_EQ(after["with_drafts"], (json{own.id}));
    EXPECT_EQ(after["countries"][0]["locale"], "fr-FR");
    EXPECT_GT(after["countries"][0]["coverage"].get<int64_t>(),
              before["countries"][0]["coverage"].get<int64_t>());
}

} // namespace
} // namespace lumo::testing
