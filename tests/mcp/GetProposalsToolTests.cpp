#include "mcp/DraftToolFixture.h"
#include "store/SQLite.h"

using lumo::ListingText;
using lumo::Review;
using nlohmann::json;

namespace {

class GetProposalsTool : public lumo::testing::DraftToolFixture {
protected:
    int64_t add(const std::string& locale, const std::string& status = "draft") {
        clock.advance(10);
        ListingText listing;
        listing.locale = locale;
        listing.name = "Habit " + locale;
        listing.description = std::string(300, 'd');
        const auto id =
            store.addProposal(app.id, listing, "why", {}, "author-" + std::to_string(++authors)).id;
        if (status != "draft") store.decideProposal(id, status);
        return id;
    }

    void review(const std::string& subject, const std::string& reviewer) {
        clock.advance(1);
        store.saveReview({app.id, subject, reviewer, "flag", std::nullopt, "Wrong meaning", clock.now()});
    }

    Outcome list(json filters = json::object()) {
        filters["app_id"] = app.id;
        return call(serverFor("claude"), "get_proposals", filters);
    }

    // The ids listed, in order, and whether each description is whole.
    std::vector<std::pair<int64_t, bool>> listed(const Outcome& outcome) {
        EXPECT_FALSE(outcome.isError) << outcome.text;
        std::vector<std::pair<int64_t, bool>> found;
        for (const auto& item : json::parse(outcome.text))
            found.emplace_back(item["proposal"]["id"].get<int64_t>(),
                               item["proposal"]["listing"]["description"] == std::string(300, 'd'));
        return found;
    }

    int authors = 0;
};

using Listed = std::vector<std::pair<int64_t, bool>>;

} // namespace

TEST_F(GetProposalsTool, AListShowsOpenAndApprovedDraftsNewestFirstAndShortened) {
    EXPECT_EQ(list(), ok("No drafts."));
    const auto approved = add("de-DE", "approved");
    const auto rejected = add("fr-FR", "rejected");
    const auto open = add("de-AT");
    EXPECT_EQ(listed(list()), (Listed{{open, false}, {approved, false}}));
    for (const auto& [id, refusal] : std::vector<std::pair<json, std::string>>{
             {std::to_string(rejected), "proposal_id must be an integer, not a string."},
             {1.5, "proposal_id must be an integer, not 1.5."},
             {18446744073709551615ull,
              "proposal_id must be an integer that fits in 64 bits, not 18446744073709551615."}})
        EXPECT_EQ(list({{"proposal_id", id}}), error("Unexpected data: " + refusal))
            << "a mistyped filter is refused, not dropped";
    EXPECT_EQ(list({{"locale", 5}}), error("Unexpected data: locale must be a string, not 5."));
    EXPECT_EQ(listed(list({{"locale", "de-DE"}})), (Listed{{approved, true}}));
    for (const char* locale : {"de", "DE-de", "zz"})
        EXPECT_EQ(list({{"locale", locale}}),
                  error("Unexpected data: " + std::string(locale) +
                        " isn't an App Store Connect listing locale. See storefronts."))
            << "a filter that can match nothing is refused";
    EXPECT_EQ(list({{"locale", "fr-FR"}}), ok("No open drafts for fr-FR."));
}

TEST_F(GetProposalsTool, ADraftAskedForByIdComesWholeWhateverItsStatus) {
    const auto rejected = add("fr-FR", "rejected");
    add("de-DE");
    EXPECT_EQ(listed(list({{"proposal_id", rejected}})), (Listed{{rejected, true}}));
    EXPECT_EQ(list({{"proposal_id", 999}}),
              error("This app has no listing draft #999. Use an id that get_proposals lists for app_id app-1."));
    EXPECT_EQ(list({{"proposal_id", rejected}, {"locale", "de-DE"}}),
              ok("Draft #" + std::to_string(rejected) + " isn't for de-DE."))
        << "both filters apply";
}

TEST_F(GetProposalsTool, EachDraftCarriesOnlyItsOwnReviews) {
    const auto first = add("de-DE");
    const auto second = add("fr-FR");
    review(Review::proposalSubject(first), "codex");
    review(Review::proposalSubject(first) + "0", "codex");
    review("purchase:" + std::to_string(first), "codex");
    review(Review::proposalSubject(first), "gemini");

    const auto items = json::parse(list().text);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["proposal"]["id"], second);
    EXPECT_EQ(items[0]["reviews"], json::array());
    const auto& reviews = items[1]["reviews"];
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0]["reviewer"], "codex");
    EXPECT_EQ(reviews[1]["reviewer"], "gemini");
    EXPECT_EQ(reviews[0]["subject"], Review::proposalSubject(first));
    EXPECT_TRUE(reviews[0]["createdAt"].is_string());
}

TEST_F(GetProposalsTool, TheAppIdIsRequiredAndMustBeTracked) {
    EXPECT_EQ(call(serverFor("claude"), "get_proposals", json::object()),
              error("Unexpected data: Missing app_id"));
    EXPECT_EQ(call(serverFor("claude"), "get_proposals", {{"app_id", "nope"}}),
              error(lumo::testing::unknownApp("nope")))
        << "no drafts of an app that isn't tracked is no answer";
}

TEST_F(GetProposalsTool, ADraftOrReviewWhoseStoredDatesCantBeReadIsNamedAndTheRestListed) {
    const auto good = add("de-DE");
    const auto damaged = add("fr-FR");
    const auto badReview = add("it-IT");
    review(Review::proposalSubject(badReview), "codex");
    review(Review::proposalSubject(badReview), "gemini");
    {
        lumo::SQLite db(temp.file("Lumo.sqlite"));
        db.run("UPDATE proposals SET created_at=1e15 WHERE id=?", {damaged});
        db.run("UPDATE reviews SET created_at=-1e300 WHERE reviewer='codex'");
    }
    const auto answer = list();
    ASSERT_FALSE(answer.isError) << answer.text;
    const auto lines = answer.text.substr(0, answer.text.find('['));
    EXPECT_NE(lines.find("Left out draft " + std::to_string(damaged) + " (fr-FR), which can't be read: "),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("Left out codex's review of draft " + std::to_string(badReview) +
                         " (it-IT), which can't be read: "),
              std::string::npos)
        << lines;
    const auto items = json::parse(answer.text.substr(lines.size()));
    ASSERT_EQ(items.size(), 2u) << "one unreadable review doesn't hide its draft";
    EXPECT_EQ(items[0]["proposal"]["id"], badReview);
    ASSERT_EQ(items[0]["reviews"].size(), 1u);
    EXPECT_EQ(items[0]["reviews"][0]["reviewer"], "gemini");
    EXPECT_EQ(items[1]["proposal"]["id"], good);
}
