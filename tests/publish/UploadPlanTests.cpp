/*
 * Exercises upload steps and plans as plain values, with no network or planner involved. A step
 * derives its title from kind, fields and product, and takes part in equality and hashing, which
 * lets steps be recognised later. Plans hold ordered steps whose ids are their positions, so
 * joining two plans or cutting one down to its unsent part has to number the steps again.
 */
#include "publish/UploadPlan.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace upload_plan_tests {

// Sets only kind, fields and product. Tests that depend on an id, a body or newVersionFor must set
// it on the returned step.
UploadStep step(UploadStep::Kind kind, std::map<std::string, std::string> fields,
                std::optional<std::string> product = std::nullopt) {
    UploadStep made;
    made.kind = kind;
    made.fields = std::move(fields);
    made.product = std::move(product);
    return made;
}

TEST(UploadStep, TitlesListLabelsInKeyOrder) {
    using Kind = UploadStep::Kind;
    struct Case {
        UploadStep step;
        std::string title;
    };
    // Labels follow the sorted field keys, not the order written here: whatsNew, keywords,
    // promotionalText comes out as keywords, promo text, what's new. The locale is left out, so a
    // step with nothing else ends in "Add language: ". Unknown keys and country codes appear as
    // they are, and a missing count becomes "?".
    const std::vector<Case> cases{
        {step(Kind::addLanguageNameSubtitle, {{"locale", "de-DE"}, {"name", "A"}, {"subtitle", "B"}}),
         "Add language: name, subtitle"},
        {step(Kind::updateVersionText, {{"whatsNew", ""}, {"keywords", ""}, {"promotionalText", ""}}),
         "Update keywords, promo text, what's new"},
        {step(Kind::updateNameSubtitle, {{"privacyPolicyUrl", ""}, {"privacyChoicesUrl", ""}}),
         "Update privacy choices link, privacy policy link"},
        {step(Kind::addLanguageVersionText, {{"locale", "fr-FR"}}), "Add language: "},
        {step(Kind::updateVersionText, {{"zeta", ""}, {"description", ""}}), "Update description, zeta"},
        {step(Kind::updatePurchaseText, {{"name", ""}}, "gold"), "Update gold name"},
        {step(Kind::addPurchaseLanguage, {{"name", ""}, {"locale", "ja"}}), "Add language to purchase: name"},
        {step(Kind::startPurchaseVersion, {{"name", ""}}),
         "Start a new version of purchase for its text (copies what's there now)"},
        {step(Kind::setPrices, {}), "New prices for purchase in ? countries"},
        {step(Kind::setPrices, {{"countries", "12"}}, "gold"), "New prices for gold in 12 countries"},
        {step(Kind::setPrices, {{"country", "FR"}}, "pro"), "New price for pro in France"},
        {step(Kind::setPrices, {{"country", "QQQ"}}), "New price for subscription in QQQ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.step.title(), c.title);
}

TEST(UploadStep, KindsReadOnlyTheirOwnNamesAndStepsCompareEveryField) {
    EXPECT_EQ(UploadStep::kindNamed("setPrices"), UploadStep::Kind::setPrices);
    EXPECT_EQ(UploadStep::rawValue(UploadStep::Kind::addPurchaseLanguage), "addPurchaseLanguage");
    EXPECT_FALSE(UploadStep::kindNamed("setPrice"));
    UploadStep a = step(UploadStep::Kind::setPrices, {{"countries", "1"}});
    UploadStep b = a;
    // Equal steps have to hash alike or hashed containers would lose them.
    EXPECT_EQ(std::hash<UploadStep>{}(a), std::hash<UploadStep>{}(b));
    b.body = "{}";
    EXPECT_NE(a, b);
    b = a;
    // An empty string still counts as a set value, so it differs from a step whose newVersionFor
    // was never assigned.
    b.newVersionFor = "";
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<UploadStep>{}(a), std::hash<UploadStep>{}(b));
}

TEST(UploadPlan, AppendingRenumbersAndJoins) {
    UploadPlan first;
    for (int i = 0; i < 3; ++i) {
        first.steps.push_back(step(UploadStep::Kind::updateVersionText, {}));
        first.steps.back().id = i;
    }
    first.warnings = {"same"};
    first.held = {"gold|de-DE"};
    UploadPlan second;
    second.steps = {step(UploadStep::Kind::setPrices, {}), step(UploadStep::Kind::setPrices, {})};
    second.steps[1].id = 1;
    second.blockers = {"stop"};
    second.warnings = {"same"};
    second.held = {"gold|de-DE", "pro|fr-FR"};
    // The ids 0, 1, 2 and 0, 1 collide, so the appended steps move on to 3 and 4. Warnings are
    // concatenated with their duplicates, while held is a set and keeps "gold|de-DE" once.
    const UploadPlan joined = first.appending(second);
    std::vector<std::int64_t> ids;
    for (const UploadStep& s : joined.steps)
        ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(joined.steps[3].kind, UploadStep::Kind::setPrices);
    EXPECT_EQ(joined.blockers, std::vector<std::string>{"stop"});
    EXPECT_EQ(joined.warnings, (std::vector<std::string>{"same", "same"}));
    EXPECT_EQ(joined.held, (std::set<std::string>{"gold|de-DE", "pro|fr-FR"}));
    EXPECT_EQ(UploadPlan{}.appending(second).steps[1].id, 1);
    EXPECT_EQ(first.steps.size(), 3u) << "the receiver is unchanged";
}

} // namespace upload_plan_tests

namespace upload_plan_tests {

TEST(UploadPlan, RemainingKeepsTheUnsentStepsAndTheVersionStartsTheyNeed) {
    using Kind = UploadStep::Kind;
    UploadPlan plan;
    plan.steps = {step(Kind::updateVersionText, {{"keywords", "a"}}),
                  step(Kind::startPurchaseVersion, {}, "gold"),
                  step(Kind::updatePurchaseText, {{"name", "Gold"}}, "gold"),
                  step(Kind::startPurchaseVersion, {}, "pro"),
                  step(Kind::updatePurchaseText, {{"name", "Pro"}}, "pro")};
    // The shared newVersionFor value ties a start step to the text steps that write into the
    // version it opens.
    plan.steps[1].newVersionFor = plan.steps[2].newVersionFor = "iap-gold";
    plan.steps[3].newVersionFor = plan.steps[4].newVersionFor = "iap-pro";
    for (std::size_t i = 0; i < plan.steps.size(); ++i)
        plan.steps[i].id = static_cast<std::int64_t>(i);
    plan.warnings = {"read me"};

    // Sent up to the second start: gold is finished, pro's text still needs its version.
    const UploadPlan rest = plan.remaining({plan.steps[0], plan.steps[1], plan.steps[2], plan.steps[3]});
    // Only step 4 is unsent, yet step 3 comes back with it because both carry "iap-pro". Gold's
    // start stays out since its text was sent. The two survivors are renumbered 0 and 1.
    ASSERT_EQ(rest.steps.size(), 2u);
    EXPECT_EQ(rest.steps[0].kind, Kind::startPurchaseVersion);
    EXPECT_EQ(rest.steps[0].product, "pro");
    EXPECT_EQ(rest.steps[1].product, "pro");
    EXPECT_EQ(rest.steps[1].id, 1);
    EXPECT_EQ(rest.warnings, plan.warnings);
    // Start steps are kept only for unsent text, so a fully sent plan leaves nothing.
    EXPECT_TRUE(plan.remaining(plan.steps).steps.empty());
    EXPECT_EQ(plan.remaining({}).steps.size(), 5u);
}

} // namespace upload_plan_tests
