/*
 * Checks the JSON that the tools' record types produce: which fields appear, which are left out,
 * and how times are written. Records are filled by hand and compared with exact text or parsed
 * JSON.
 */
#include "mcp/JSONText.h"
#include "mcp/ToolRecords.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(ToolRecords, AbsentValuesAreLeftOutAndArraysAlwaysWritten) {
    // The last field has no value, so its key is missing from the text below instead of being
    // null.
    lumo::PurchaseItem purchase{7, "pro", "de-DE", "writer", "Pro", "Alles", "Pro", std::nullopt};
    EXPECT_EQ(lumo::jsonText(purchase.toJSON()),
              "{\n  \"author\": \"writer\",\n  \"description\": \"Alles\",\n  \"english_name\": \"Pro\",\n"
              "  \"locale\": \"de-DE\",\n  \"name\": \"Pro\",\n  \"product\": \"pro\",\n  "
              "\"purchase_draft_id\": 7\n}");

    // The empty translation is still written: only a value that isn't set is left out.
    const lumo::StringItem string{"de", "Save", "Save", std::nullopt, "", "writer"};
    EXPECT_EQ(
        string.toJSON(),
        json::parse(R"({"language":"de","key":"Save","english":"Save","translation":"","author":"writer"})"));

    // Both empty lists appear as [], so a reader needn't test for their keys.
    const lumo::ScreenshotReviewBrief brief{"de/iphone/01.png", true, std::nullopt, 0.5, {}, {}};
    EXPECT_EQ(brief.toJSON(),
              json::parse(
                  R"({"file":"de/iphone/01.png","ok":true,"subheadlineFound":0.5,"problems":[],"text":[]})"));

    lumo::ListingItem item;
    item.locale = "de-DE";
    item.draft.locale = "de-DE";
    EXPECT_FALSE(item.toJSON().contains("live_keywords_removed"));
    // Once set, even an empty list is written, which tells "none removed" from "not known".
    item.liveKeywordsRemoved = std::vector<std::string>{};
    EXPECT_EQ(item.toJSON()["live_keywords_removed"], json::array());

    const lumo::ListingAnswer saved{std::nullopt, std::nullopt, {}, "saved copy"};
    EXPECT_EQ(saved.toJSON(), json::parse(R"({"languages":[],"source":"saved copy"})"));
}

TEST(ToolRecords, NestedDraftsShowTheirDatesAsISOText) {
    lumo::ProposalItem item;
    item.proposal.id = 3;
    item.proposal.appID = "app-1";
    item.proposal.locale = "de-DE";
    item.proposal.listing.locale = "de-DE";
    item.proposal.status = "draft";
    item.proposal.createdAt = 1'700'000'000;
    lumo::Review review;
    review.appID = "app-1";
    review.subject = "proposal:3";
    review.verdict = "ok";
    review.createdAt = 1'700'000'060;
    item.reviews.push_back(review);
    std::string leftOut;
    // leftOut is filled by toJSON; it stays empty here.
    const auto encoded = item.toJSON(leftOut);
    EXPECT_EQ(leftOut, "");
    // 1,700,000,000 seconds after 1970 is 22:13:20 UTC; the review, 60 seconds later, reads
    // 22:14:20.
    EXPECT_EQ(encoded["proposal"]["createdAt"], "2023-11-14T22:13:20Z");
    EXPECT_FALSE(encoded["proposal"].contains("decidedAt"));
    EXPECT_EQ(encoded["reviews"][0]["createdAt"], "2023-11-14T22:14:20Z");
}
