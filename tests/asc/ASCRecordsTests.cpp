#include "asc/ASCContext.h"
#include "asc/ASCListing.h"
#include "asc/ASCPurchase.h"
#include "asc/GlossaryTerm.h"
#include "base/LumoError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

using nlohmann::json;

TEST(ASCRecordsTests, VersionStatesAndTheirLabels) {
    struct Case {
        std::string state;
        bool editable, live, pending;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"PREPARE_FOR_SUBMISSION", true, false, false, "prepare for submission"},
        {"REJECTED", true, false, false, "rejected"},
        {"READY_FOR_DISTRIBUTION", false, true, false, "live"},
        {"READY_FOR_SALE", false, true, false, "live"},
        {"ready_for_sale", false, false, false, "ready for sale"},
        {"ACCEPTED", false, false, true, "accepted"},
        {"WAITING_FOR_REVIEW", false, false, true, "waiting for review"},
        {"REPLACED_WITH_NEW_VERSION", false, false, false, "replaced with new version"},
    };
    for (const Case& c : cases) {
        const ASCVersion version{"1", "IOS", "1.0", c.state, std::nullopt, std::nullopt};
        EXPECT_EQ(version.isEditable(), c.editable) << c.state;
        EXPECT_EQ(version.isLive(), c.live) << c.state;
        EXPECT_EQ(version.isPending(), c.pending) << c.state;
        EXPECT_EQ(ASCVersion::stateLabel(c.state), c.label);
    }
}

TEST(ASCRecordsTests, NextVersionHintNamesThePendingVersion) {
    ASCListing listing;
    EXPECT_EQ(listing.nextVersionHint(), "Create one above.");
    listing.pending = ASCVersion{"2", "IOS", "2.1", "WAITING_FOR_REVIEW", std::nullopt, std::nullopt};
    EXPECT_EQ(listing.nextVersionHint(), "2.1 is waiting for review; Apple allows the next version once it's "
                                         "released (or removed from review).");
}

TEST(ASCRecordsTests, AppAndVersionJSONLeaveAbsentFieldsOut) {
    const ASCApp app{"1", "Tidewell", "com.example.tide", "en-US", std::nullopt};
    EXPECT_EQ(app.toJSON().dump(),
              R"({"bundleID":"com.example.tide","id":"1","name":"Tidewell","primaryLocale":"en-US"})");
    EXPECT_EQ(ASCApp::fromJSON(app.toJSON()), app);
    EXPECT_THROW(ASCApp::fromJSON(json{{"id", "1"}, {"name", "n"}, {"bundleID", "b"}}), LumoError);

    ASCVersion version{"v", "IOS", "2.0", "READY_FOR_SALE", 1'709'662'830, false};
    EXPECT_EQ(version.toJSON()["createdDate"], "2024-03-05T18:20:30Z");
    EXPECT_EQ(ASCVersion::fromJSON(version.toJSON()), version);
    version.createdDate.reset();
    version.hasBuild.reset();
    EXPECT_FALSE(version.toJSON().contains("createdDate"));
    EXPECT_FALSE(version.toJSON().contains("hasBuild"));
    EXPECT_EQ(ASCVersion::fromJSON(version.toJSON()), version);
}

TEST(ASCRecordsTests, PurchaseLockSentences) {
    EXPECT_EQ(
        ASCPurchase::lockReason("READY_FOR_REVIEW"),
        "it's waiting in a review submission in App Store Connect that hasn't been sent, so Apple won't "
        "change "
        "its text. Remove it from that submission (it goes back in when you submit the version), then upload "
        "again.");
    for (const char* state : {"WAITING_FOR_REVIEW", "IN_REVIEW"}) {
        EXPECT_EQ(ASCPurchase::lockReason(std::string(state)),
                  "it's in review at Apple, so its text can't change until the review ends.");
    }
    EXPECT_EQ(ASCPurchase::lockReason("in_review"), std::nullopt);
    EXPECT_EQ(ASCPurchase::lockReason(std::nullopt), std::nullopt);
}

TEST(ASCRecordsTests, PurchaseAndContextJSONRoundTripWithOptionalKeysLeftOut) {
    ASCPurchase purchase;
    purchase.kind = "CONSUMABLE";
    purchase.id = "p1";
    purchase.productID = "coins";
    purchase.referenceName = "Coins";
    purchase.texts = {{"de-DE", "Münzen", std::nullopt, "l1"}};
    const json encoded = purchase.toJSON();
    for (const char* key : {"group", "textLocked", "draftVersion"})
        EXPECT_FALSE(encoded.contains(key)) << key;
    EXPECT_EQ(encoded["texts"][0].dump(), R"({"id":"l1","locale":"de-DE","name":"Münzen"})");
    EXPECT_EQ(ASCPurchase::fromJSON(encoded), purchase);
    EXPECT_FALSE(purchase.isSubscription());

    purchase.kind = "SUBSCRIPTION";
    purchase.group = "Plans";
    purchase.textLocked = ASCPurchase::lockReason("IN_REVIEW");
    purchase.draftVersion = "d";
    const ASCContext context{{"GAMES"}, {purchase}};
    EXPECT_EQ(ASCContext::fromJSON(context.toJSON()), context);
    EXPECT_TRUE(purchase.isSubscription());

    json missing = encoded;
    missing.erase("queuedUnsent");
    EXPECT_THROW(ASCPurchase::fromJSON(missing), LumoError);
    EXPECT_THROW(ASCContext::fromJSON(json{{"categories", json::array()}}), LumoError);
}

TEST(ASCRecordsTests, GlossaryTermsWithoutANoteAreJustTheTerm) {
    const GlossaryTerm term{"Tidewell", std::nullopt};
    EXPECT_EQ(term.toJSON().dump(), R"({"term":"Tidewell"})");
    EXPECT_EQ(GlossaryTerm::fromJSON(term.toJSON()), term);
    const std::vector<GlossaryTerm> terms = {term, {"PDF", "file format"}};
    EXPECT_EQ(Glossary::fromJSONText(Glossary::toJSON(terms).dump()), terms);
    EXPECT_THROW(Glossary::fromJSONText(R"({"term":"x"})"), LumoError);
    EXPECT_THROW(GlossaryTerm::fromJSON(json{{"note", "n"}}), LumoError);
}

} // namespace
} // namespace lumo
