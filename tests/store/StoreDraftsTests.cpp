#include "base/LumoError.h"
#include "store/StoreFixture.h"
#include "store/StringReviewIndex.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::LumoError;
using lumo::Review;
using lumo::StringDraft;
using lumo::StringReviewIndex;
using lumo::StringReviewState;

namespace {

class StoreDrafts : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app");
    }

    void review(const std::string& subject, const std::string& reviewer, const std::string& verdict,
                double at) {
        store->saveReview(Review{"app", subject, reviewer, verdict, std::nullopt, std::nullopt, at});
    }

    std::vector<std::string> values(const std::optional<std::string>& language = std::nullopt) {
        std::vector<std::string> out;
        for (const auto& draft : store->stringDrafts("app", language))
            out.push_back(draft.language + "/" + draft.key + "=" + draft.value);
        return out;
    }
};

StringDraft draft(const std::string& key, const std::string& value, const std::string& by = "claude") {
    return StringDraft{"ignored", key, value, std::nullopt, by};
}

} // namespace

TEST_F(StoreDrafts, SavingADraftAgainClearsItsVerdictsEvenWhenUnchanged) {
    store->saveStringDrafts("app", "fr", {draft("Save", "Enregistrer")});
    review("string:fr|Save", "codex", "ok", 1);
    review("string:fr|Save", "gemini", "ok", 2);
    review("string:fr|Cancel", "codex", "ok", 3);
    store->saveStringDrafts("app", "fr", {draft("Save", "Enregistrer")});

    const auto reviews = store->reviews("app");
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_EQ(reviews.front().subject, "string:fr|Cancel");
    EXPECT_EQ(store->stringDrafts("app").front().reviewState(reviews), StringReviewState::waiting);
}

TEST_F(StoreDrafts, DraftsGoUnderTheGivenLanguageAndALaterOneOfTheSameKeyWins) {
    StringDraft withTranslation{"de", "Done", "Fini", "Finished", "codex"};
    store->saveStringDrafts("app", "fr", {draft("Done", "Terminé"), withTranslation});
    const auto drafts = store->stringDrafts("app");
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts.front(), (StringDraft{"fr", "Done", "Fini", "Finished", "codex"}));
    EXPECT_EQ(value("SELECT created_at FROM string_drafts").doubleValue(), clock.now());
}

TEST_F(StoreDrafts, ListsByLanguageThenKeyInByteOrder) {
    store->saveStringDrafts("app", "fr", {draft("b", "1"), draft("B", "2")});
    store->saveStringDrafts("app", "de", {draft("a", "3")});
    EXPECT_EQ(values(), (std::vector<std::string>{"de/a=3", "fr/B=2", "fr/b=1"}));
    EXPECT_EQ(values("fr"), (std::vector<std::string>{"fr/B=2", "fr/b=1"}));
}

TEST_F(StoreDrafts, AFailingDraftLeavesTheWholeCallUndone) {
    store->saveStringDrafts("app", "fr", {draft("a", "old a"), draft("b", "old b")});
    review("string:fr|a", "codex", "ok", 1);
    raw->exec("CREATE TRIGGER refuse BEFORE INSERT ON string_drafts WHEN NEW.key='c' "
              "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    EXPECT_THROW(
        store->saveStringDrafts("app", "fr", {draft("a", "new a"), draft("b", "new b"), draft("c", "c")}),
        LumoError);
    EXPECT_EQ(values(), (std::vector<std::string>{"fr/a=old a", "fr/b=old b"}));
    EXPECT_EQ(store->reviews("app").size(), 1u);
}

TEST_F(StoreDrafts, DeletingRemovesTheDraftsAndOnlyTheirVerdicts) {
    store->saveStringDrafts("app", "fr", {draft("a", "1"), draft("b", "2")});
    store->saveStringDrafts("app", "de", {draft("a", "3")});
    review("string:fr|a", "codex", "ok", 1);
    review("string:de|a", "codex", "ok", 2);
    review("proposal:1", "codex", "ok", 3);
    store->deleteStringDrafts("app", "fr", {"a", "missing"});
    EXPECT_EQ(values(), (std::vector<std::string>{"de/a=3", "fr/b=2"}));
    std::vector<std::string> subjects;
    for (const auto& review : store->reviews("app"))
        subjects.push_back(review.subject);
    EXPECT_EQ(subjects, (std::vector<std::string>{"string:de|a", "proposal:1"}));
    store->deleteStringDrafts("app", "fr", {});
    EXPECT_EQ(values().size(), 2u);
}

TEST_F(StoreDrafts, OneVerdictPerReviewerAndSubject) {
    store->saveReview(Review{"app", "proposal:3", "codex", "flag", "Back", "Too long", 10});
    store->saveReview(Review{"app", "proposal:3", "codex", "ok", std::nullopt, std::nullopt, 5});
    store->saveReview(Review{"app", "proposal:3", "gemini", "ok", std::nullopt, "fine", 7});
    const auto reviews = store->reviews("app");
    ASSERT_EQ(reviews.size(), 2u);
    // Oldest first, by the time the caller put in the record.
    EXPECT_EQ(reviews[0], (Review{"app", "proposal:3", "codex", "ok", std::nullopt, std::nullopt, 5}));
    EXPECT_EQ(reviews[1], (Review{"app", "proposal:3", "gemini", "ok", std::nullopt, "fine", 7}));
    EXPECT_THROW(store->saveReview(Review{"nobody", "proposal:3", "codex", "ok", {}, {}, 1}), LumoError);
}

TEST_F(StoreDrafts, RowsWrittenBeforeTheAuthorColumnReadAsAgent) {
    raw->run("INSERT INTO string_drafts(app_id,language,key,value,created_at) VALUES('app','fr','k','v',0)");
    EXPECT_EQ(store->stringDrafts("app").front().createdBy, "agent");
}

TEST(ReviewSubjects, AreBuiltByPlainConcatenation) {
    EXPECT_EQ(Review::proposalSubject(7), "proposal:7");
    EXPECT_EQ(Review::stringSubject("pt-BR", "Done"), "string:pt-BR|Done");
    EXPECT_EQ(Review::stringSubject("a|b", "c"), Review::stringSubject("a", "b|c"));
}

TEST(StringReviewState, OnlyOtherAgentsVerdictsCountAndOneFlagOutweighsOks) {
    const StringDraft draft{"fr", "Save", "Enregistrer", std::nullopt, "writer"};
    const std::string subject = "string:fr|Save";
    auto verdict = [&](const std::string& reviewer, const std::string& said) {
        return Review{"app", subject, reviewer, said, std::nullopt, std::nullopt, 0};
    };
    const struct {
        const char* name;
        std::vector<Review> reviews;
        StringReviewState expected;
    } cases[] = {
        {"no reviews", {}, StringReviewState::waiting},
        {"only the writer's ok",
         {verdict("writer", "ok"), verdict("writer", "ok")},
         StringReviewState::waiting},
        {"the writer's flag is ignored",
         {verdict("writer", "flag"), verdict("a", "ok")},
         StringReviewState::passed},
        {"ok and flag", {verdict("a", "ok"), verdict("b", "flag")}, StringReviewState::flagged},
        {"two oks", {verdict("a", "ok"), verdict("b", "ok")}, StringReviewState::passed},
        {"OK in capitals is no ok", {verdict("a", "OK")}, StringReviewState::flagged},
        {"another subject",
         {Review{"app", "string:de|Save", "a", "ok", {}, {}, 0}},
         StringReviewState::waiting},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(draft.reviewState(test.reviews), test.expected) << test.name;
        EXPECT_EQ(StringReviewIndex(test.reviews).state(draft), test.expected) << test.name;
    }
    EXPECT_TRUE(StringReviewIndex().reviews("string:fr|Save").empty());
}

TEST(DraftRecordsJSON, UseTheFieldNamesAndLeaveOutAbsentValues) {
    const Review review{"app", "proposal:1", "codex", "ok", std::nullopt, "fine", 12};
    EXPECT_EQ(review.toJSON(),
              nlohmann::json::parse(R"({"appID":"app","subject":"proposal:1","reviewer":"codex",
        "verdict":"ok","note":"fine","createdAt":"1970-01-01T00:00:12Z"})"));
    EXPECT_EQ(Review::fromJSON(review.toJSON()), review);

    const StringDraft draft{"fr", "Save", "Enregistrer", "Save", "claude"};
    EXPECT_EQ(draft.toJSON(), nlohmann::json::parse(R"({"language":"fr","key":"Save","value":"Enregistrer",
        "backTranslation":"Save","createdBy":"claude"})"));
    EXPECT_EQ(StringDraft::fromJSON(draft.toJSON()), draft);

    auto noAuthor = draft.toJSON();
    noAuthor.erase("createdBy");
    EXPECT_THROW(StringDraft::fromJSON(noAuthor), LumoError);
    EXPECT_THROW(Review::fromJSON(nlohmann::json::parse(R"({"appID":"app"})")), LumoError);
}
