#include "base/LumoError.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::ListingText;
using lumo::LumoError;
using lumo::Proposal;

namespace {

ListingText listing(const std::string& locale, const std::string& name) {
    ListingText text;
    text.locale = locale;
    text.name = name;
    return text;
}

class StoreProposals : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app");
    }

    int64_t add(const std::string& locale, const std::string& author, const std::string& name = "Name") {
        clock.advance(10);
        return store->addProposal("app", listing(locale, name), "why", {}, author).id;
    }

    std::string status(int64_t id) { return store->proposal(id)->status; }
};

} // namespace

TEST_F(StoreProposals, AddStoresADraftAndReadsItBack) {
    const std::vector<Proposal::ProposedKeyword> keywords{{"Wetter", "weather", "vet-ter", std::nullopt},
                                                          {"Regen", std::nullopt, std::nullopt, "rain"}};
    const Proposal stored =
        store->addProposal("app", listing("de-DE", "Wetter Pro"), "local words", keywords, "claude");
    EXPECT_EQ(stored.appID, "app");
    EXPECT_EQ(stored.locale, "de-DE");
    EXPECT_EQ(stored.listing, listing("de-DE", "Wetter Pro"));
    EXPECT_EQ(stored.rationale, "local words");
    EXPECT_EQ(stored.keywords, keywords);
    EXPECT_EQ(stored.status, "draft");
    EXPECT_EQ(stored.createdBy, "claude");
    EXPECT_EQ(stored.createdAt, clock.now());
    EXPECT_EQ(stored.decidedAt, std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(value("SELECT keywords FROM proposals").textValue().value()),
              nlohmann::json::parse(R"([{"term":"Wetter","meaning":"weather","sounds":"vet-ter"},
                                        {"term":"Regen","idea":"rain"}])"));
}

TEST_F(StoreProposals, ANewDraftRetiresOnlyItsAuthorsOpenDraftOfThatLocale) {
    const int64_t first = add("de-DE", "claude");
    const int64_t other = add("de-DE", "codex");
    const int64_t otherLocale = add("fr-FR", "claude");
    const int64_t second = add("de-DE", "claude");
    EXPECT_EQ(status(first), "replaced");
    EXPECT_EQ(store->proposal(first)->decidedAt, std::nullopt);
    EXPECT_EQ(status(other), "draft");
    EXPECT_EQ(status(otherLocale), "draft");
    EXPECT_EQ(status(second), "draft");
}

TEST_F(StoreProposals, ApprovalRetiresTheLocalesOtherOpenAndApprovedProposals) {
    const int64_t a = add("de-DE", "claude");
    const int64_t b = add("de-DE", "codex");
    const int64_t rejected = add("de-DE", "gemini");
    store->decideProposal(rejected, "rejected");
    const int64_t sameLanguage = add("de-AT", "claude");

    clock.advance(100);
    store->decideProposal(a, "approved");
    EXPECT_EQ(status(a), "approved");
    EXPECT_EQ(store->proposal(a)->decidedAt, clock.now());
    EXPECT_EQ(status(b), "replaced");
    EXPECT_EQ(store->proposal(b)->decidedAt, clock.now());
    EXPECT_EQ(status(rejected), "rejected");
    EXPECT_EQ(status(sameLanguage), "draft");

    const int64_t c = add("de-DE", "claude");
    store->decideProposal(c, "approved");
    EXPECT_EQ(status(a), "replaced");
    EXPECT_EQ(store->proposals("app", {"approved"}).size(), 1u);
    EXPECT_EQ(store->proposals("app", {"approved"}).front().id, c);
}

TEST_F(StoreProposals, OtherDecisionsRetireNothingAndAnyStatusMayBeSet) {
    const int64_t a = add("de-DE", "claude");
    const int64_t b = add("de-DE", "codex");
    store->decideProposal(a, "rejected");
    store->decideProposal(b, "uploaded");
    EXPECT_EQ(status(a), "rejected");
    EXPECT_EQ(status(b), "uploaded");
    // The store checks no status: an uploaded proposal may go back to draft.
    store->decideProposal(b, "draft");
    EXPECT_EQ(status(b), "draft");
}

TEST_F(StoreProposals, ANewListingReplacesTheTextButNotTheLocale) {
    const int64_t id = add("de-DE", "claude", "Alt");
    store->decideProposal(id, "approved", listing("fr-FR", "Neu"));
    const auto decided = store->proposal(id);
    EXPECT_EQ(decided->locale, "de-DE");
    EXPECT_EQ(decided->listing, listing("fr-FR", "Neu"));
    store->decideProposal(id, "uploaded");
    EXPECT_EQ(store->proposal(id)->listing, listing("fr-FR", "Neu"));
}

TEST_F(StoreProposals, ListsByStatusNewestFirst) {
    const int64_t a = add("de-DE", "claude");
    const int64_t b = add("fr-FR", "claude");
    const int64_t c = add("it-IT", "claude");
    store->decideProposal(b, "approved");
    store->decideProposal(c, "rejected");
    std::vector<int64_t> ids;
    for (const auto& proposal : store->proposals("app", {"draft", "approved"}))
        ids.push_back(proposal.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{b, a}));
    EXPECT_TRUE(store->proposals("app", {}).empty());
    EXPECT_TRUE(store->proposals("other", {"draft"}).empty());
}

TEST_F(StoreProposals, UnknownIdsReadAsNoneAndDecideNothing) {
    const int64_t id = add("de-DE", "claude");
    EXPECT_EQ(store->proposal(id + 1), std::nullopt);
    EXPECT_NO_THROW(store->decideProposal(id + 1, "approved", listing("de-DE", "x")));
    EXPECT_EQ(status(id), "draft");
}

TEST_F(StoreProposals, StoredJSONThatNoLongerDecodesStillReads) {
    const int64_t id = add("de-DE", "claude");
    raw->run("UPDATE proposals SET listing='{\"name\":42}', keywords='not json' WHERE id=?", {id});
    const auto read = store->proposal(id);
    ListingText onlyLocale;
    onlyLocale.locale = "de-DE";
    EXPECT_EQ(read->listing, onlyLocale);
    EXPECT_TRUE(read->keywords.empty());
}

TEST_F(StoreProposals, AnUnknownAppFailsOnTheForeignKey) {
    EXPECT_THROW(store->addProposal("nobody", listing("de-DE", "x"), "", {}, "claude"), LumoError);
    EXPECT_EQ(value("SELECT COUNT(*) FROM proposals").intValue(), 0);
}

// The retirement and the insert are one transaction: a failed insert keeps the author's open draft.
TEST_F(StoreProposals, AFailedInsertKeepsTheAuthorsOpenDraft) {
    const int64_t open = add("de-DE", "claude");
    raw->exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON proposals BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    try {
        store->addProposal("app", listing("de-DE", "New"), "", {}, "claude");
        FAIL() << "the insert should fail";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "disk is full");
    }
    EXPECT_EQ(status(open), "draft");
}

// JSON is encoded before the transaction begins: text that cannot be encoded changes nothing.
TEST_F(StoreProposals, AListingThatCannotBeEncodedChangesNothing) {
    const int64_t open = add("de-DE", "claude");
    EXPECT_ANY_THROW(store->addProposal("app", listing("de-DE", "bad \xff"), "", {}, "claude"));
    EXPECT_EQ(status(open), "draft");
    EXPECT_ANY_THROW(store->decideProposal(open, "approved", listing("de-DE", "bad \xff")));
    EXPECT_EQ(status(open), "draft");
    EXPECT_EQ(store->proposal(open)->listing, listing("de-DE", "Name"));
}

// The listing, the status and the retirement are written together or not at all.
TEST_F(StoreProposals, AFailedRetirementUndoesTheWholeDecision) {
    const int64_t a = add("de-DE", "claude", "Old");
    add("de-DE", "codex");
    raw->exec("CREATE TRIGGER refuse BEFORE UPDATE OF status ON proposals WHEN NEW.status='replaced' "
              "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_THROW(store->decideProposal(a, "approved", listing("de-DE", "New")), LumoError);
    EXPECT_EQ(status(a), "draft");
    EXPECT_EQ(store->proposal(a)->decidedAt, std::nullopt);
    EXPECT_EQ(store->proposal(a)->listing, listing("de-DE", "Old"));
}

TEST_F(StoreProposals, JoinsAnOpenTransaction) {
    store->transaction([&] {
        const int64_t id = store->addProposal("app", listing("de-DE", "x"), "", {}, "claude").id;
        store->decideProposal(id, "approved");
    });
    EXPECT_EQ(store->proposals("app", {"approved"}).size(), 1u);
}

TEST(ProposalJSON, UsesTheFieldNamesAndLeavesOutAbsentValues) {
    Proposal proposal{7,          "app",
                      "de-DE",    listing("de-DE", "Wetter"),
                      "why",      {{"Regen", std::nullopt, std::nullopt, "rain"}},
                      "draft",    "claude",
                      1700000000, std::nullopt};
    const auto json = proposal.toJSON();
    EXPECT_EQ(json, nlohmann::json::parse(R"({"id":7,"appID":"app","locale":"de-DE",
        "listing":{"locale":"de-DE","name":"Wetter"},"rationale":"why","keywords":[{"term":"Regen","idea":"rain"}],
        "status":"draft","createdBy":"claude","createdAt":"2023-11-14T22:13:20Z"})"));
    EXPECT_EQ(Proposal::fromJSON(json), proposal);
    proposal.decidedAt = 1700000100;
    EXPECT_EQ(proposal.toJSON()["decidedAt"], "2023-11-14T22:15:00Z");
    EXPECT_EQ(Proposal::fromJSON(proposal.toJSON()), proposal);

    for (const char* key : {"id", "appID", "listing", "keywords", "createdAt", "status"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(Proposal::fromJSON(missing), LumoError) << key;
    }
    auto nullDecision = json;
    nullDecision["decidedAt"] = nullptr;
    EXPECT_EQ(Proposal::fromJSON(nullDecision).decidedAt, std::nullopt);
}
