/*
 * Checks the text rules for names and descriptions of purchases, and the JSON form of a draft. The
 * kind decides where a length is reported: for in-app purchases problems() names it as broken, for
 * subscriptions warnings() names it as doubtful. Empty names and line breaks are problems for both
 * kinds.
 */
#include "pricing/PurchaseRules.h"
#include "store/PurchaseDraft.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::PurchaseDraft;
using lumo::PurchaseRules;

namespace {

using Texts = std::vector<std::string>;

// Fills the kind and the texts; ids, locale and status keep their defaults.
PurchaseDraft draft(const std::string& kind, const std::string& name,
                    std::optional<std::string> description = std::nullopt) {
    PurchaseDraft made;
    made.kind = kind;
    made.name = name;
    made.description = std::move(description);
    return made;
}

const std::string iap = "NON_CONSUMABLE";
const std::string subscription = "SUBSCRIPTION";

} // namespace

TEST(PurchaseRules, ProblemsComeInTheirOrderEachAtMostOnce) {
    struct Case {
        PurchaseDraft draft;
        Texts problems;
    };
    // The order is empty name, line breaks, length. An empty text is both empty and too short,
    // while two spaces are just empty, since spaces count towards the length. Breaks in name and
    // description together give one message, and U+2028 counts as a break.
    const std::vector<Case> cases = {
        {draft(iap, "Pro"), {}},
        {draft(iap, ""), {"Name is empty.", "Name is 0 characters; Apple allows 2\u201330."}},
        {draft(iap, "  "), {"Name is empty."}},
        {draft(iap, "P"), {"Name is 1 characters; Apple allows 2\u201330."}},
        {draft(iap, std::string(30, 'a')), {}},
        {draft(iap, std::string(31, 'a')), {"Name is 31 characters; Apple allows 2\u201330."}},
        {draft(iap, "Pro", std::string(45, 'd')), {}},
        {draft(iap, "Pro", std::string(46, 'd')), {"Description is 46 characters; Apple allows 45."}},
        {draft(iap, "Pro", ""), {}},
        {draft(iap, "Pro\nPlus", "Two\u2028lines"), {"Line breaks aren't allowed."}},
        {draft(iap, "\n"),
         {"Name is empty.", "Line breaks aren't allowed.", "Name is 1 characters; Apple allows 2\u201330."}},
        // One user-perceived character each: combining marks and CR LF.
        {draft(iap, "e\u0301\u0301"), {"Name is 1 characters; Apple allows 2\u201330."}},
        {draft(subscription, "P"), {}},
        {draft(subscription, std::string(31, 'a'), std::string(60, 'd')), {}},
        {draft(subscription, "Pro", "Line\r\nbreak"), {"Line breaks aren't allowed."}},
        {draft(subscription, " "), {"Name is empty."}},
    };
    for (const auto& [made, problems] : cases)
        EXPECT_EQ(PurchaseRules::problems(made), problems) << made.kind << " " << made.name;
}

// 31 and 46 are one over the in-app limits, 30 and 45 just reach them. The in-app purchase at the
// end gets no warning because problems() already reports those lengths.
TEST(PurchaseRules, OnlySubscriptionsGetLengthWarnings) {
    EXPECT_EQ(
        PurchaseRules::warnings(draft(subscription, std::string(31, 'a'), std::string(46, 'd'))),
        (Texts{"Name is 31 characters; in-app purchases allow 30 and subscriptions are likely the same.",
               "Description is 46 characters; in-app purchases allow 45 and subscriptions are likely the "
               "same."}));
    EXPECT_EQ(PurchaseRules::warnings(draft(subscription, std::string(30, 'a'), std::string(45, 'd'))), Texts{});
    EXPECT_EQ(PurchaseRules::warnings(draft(subscription, "Pro", "")), Texts{});
    EXPECT_EQ(PurchaseRules::warnings(draft(iap, std::string(31, 'a'), std::string(46, 'd'))), Texts{});
}

TEST(PurchaseDraft, JSONLeavesAbsentTextsOutAndReadsBack) {
    PurchaseDraft made = draft(subscription, "Pro", "Everything");
    made.id = 4;
    made.appID = "app";
    made.purchaseID = "s1";
    made.productID = "pro.monthly";
    made.locale = "de-DE";
    made.createdBy = "claude";
    made.createdAt = 1'700'000'000;
    const auto json = made.toJSON();
    // An unset text has no key at all, and fromJSON() must read the missing key as unset for the
    // comparison below to hold.
    EXPECT_FALSE(json.contains("backTranslation"));
    // 1,700,000,000 seconds after the start of 1970, in UTC.
    EXPECT_EQ(json["createdAt"], "2023-11-14T22:13:20Z");
    EXPECT_EQ(PurchaseDraft::fromJSON(json), made);
    // Built from the draft's own id, 4, not from the purchase id s1.
    EXPECT_EQ(made.reviewSubject(), "purchase:4");
}
