// What the ship step says of the planned requests, saved price plans, approved drafts and
// screenshot sets, as plain functions.
#include "app/model/ship/ShotSetRows.h"
#include "app/model/ship/UploadPreview.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/UploadStep.h"
#include "store/ListingText.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace lumo::testing {
namespace {

// A price step carries its territory both as the locale and as the country field, and goes out as
// a POST. Any other step is a PATCH whose fields stay empty.
UploadStep previewStep(const std::string& locale, const std::string& path,
                       std::optional<std::string> product = std::nullopt, bool price = false) {
    UploadStep step;
    step.locale = locale;
    step.method = price ? "POST" : "PATCH";
    step.path = path;
    if (price) step.fields["country"] = locale;
    step.product = std::move(product);
    return step;
}

// ICU's default locale belongs to the whole process, and the titles and country names checked
// below are English. The fixture therefore sets en_US for the length of a test and puts the
// earlier locale back, so that later tests don't inherit it.
class UploadPreviewInEnglish : public ::testing::Test {
protected:
    void SetUp() override {
        // ICU does nothing when it is handed a status that already holds a failure, so the code
        // has to start at U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(before_, status);
    }

private:
    // Read while the fixture is constructed, which GoogleTest does before SetUp, so it holds the
    // locale from before the switch to en_US.
    icu::Locale before_ = icu::Locale::getDefault();
};

// What gets cut is a slash, a v, one or more digits and the next slash, at the very start only. So
// /v12/x becomes x, while /v/x has no digits, /v1x/y has a letter after them and v1/x lacks the
// first slash; those stay whole, leading slash included.
TEST(UploadPreviewTexts, OnlyALeadingVersionSegmentLeavesThePath) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/v1/appInfoLocalizations/7", "appInfoLocalizations/7"},
        {"/v2/inAppPurchases/3", "inAppPurchases/3"},
        {"/v12/x", "x"},
        {"/apps/v1/x", "/apps/v1/x"},
        {"/v/x", "/v/x"},
        {"/v1x/y", "/v1x/y"},
        {"v1/x", "v1/x"},
        {"/v1/", ""},
    };
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(UploadPreview::shownPath(path), shown) << path;
}

TEST_F(UploadPreviewInEnglish, PriceStepsFoldPerProductAndRequestsKeepPlanOrder) {
    // Steps 1, 4 and 5 are prices of pro.yearly, step 2 is a price without a product, and steps 0
    // and 3 are plain requests. The kinds are mixed on purpose, so that both the folding and the
    // kept order show.
    const std::vector<UploadStep> steps{
        previewStep("en-US", "/v1/appInfoLocalizations/1"),
        previewStep("DEU", "/v1/subscriptionPrices", "pro.yearly", true),
        previewStep("ZZZ", "/v1/subscriptionPrices", std::nullopt, true),
        previewStep("fr-FR", "/v1/appStoreVersionLocalizations/2"),
        previewStep("de", "/v1/subscriptionPrices", "pro.yearly", true),
        previewStep("AUT", "/v1/subscriptionPrices", "pro.yearly", true),
    };
    const auto requests = UploadPreview::requestSteps(steps);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]->locale, "fr-FR");
    EXPECT_EQ(UploadPreview::requestText(*requests[0]), "PATCH appInfoLocalizations/1");

    const auto groups = UploadPreview::priceGroups(steps);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(UploadPreview::priceGroupTitle(groups[0]), "New prices for  on 1 country")
        << "steps without a product sort first under the empty key";
    EXPECT_EQ(UploadPreview::countryList(UploadPreview::priceGroupCodes(groups[0])), "ZZZ");
    EXPECT_EQ(UploadPreview::priceGroupTitle(groups[1]), "New prices for pro.yearly on 3 countries");
    EXPECT_EQ(UploadPreview::priceGroupRequests(groups[1]), "3 × POST subscriptionPrices");
    // The codes DEU and de both name Germany and aren't merged, which is why the title counts 3
    // countries. The names come out in alphabetical order: Austria leads although AUT is last in
    // the plan.
    EXPECT_EQ(UploadPreview::countryList(UploadPreview::priceGroupCodes(groups[1])),
              "Austria, Germany, Germany");
    // Steps 0 and 3 hold no price, so there is nothing to group.
    EXPECT_TRUE(UploadPreview::priceGroups({steps[0], steps[3]}).empty());
}

TEST(UploadPreviewTexts, SavedPlanCardsAndTheEmptyBlock) {
    EXPECT_EQ(UploadPreview::planPill(1), "1 country");
    EXPECT_EQ(UploadPreview::planPill(12), "12 countries");
    // The flag has three states: true names subscriptions, while false and unknown share the
    // general wording.
    EXPECT_TRUE(UploadPreview::planText(true).starts_with("New subscription prices from Pricing"));
    EXPECT_TRUE(UploadPreview::planText(std::nullopt).starts_with("New prices from Pricing."));
    EXPECT_TRUE(UploadPreview::planText(false).starts_with("New prices from Pricing."));
    EXPECT_EQ(UploadPreview::nothingText(true), "Nothing until the problems above are fixed.");
    EXPECT_EQ(UploadPreview::nothingText(false),
              "Nothing: App Store Connect already matches what you approved.");
}

// An unset draft field means no change, which is different from a field set to an empty string.
// The live keywords are missing from the draft and so aren't listed, whereas the emptied subtitle
// is listed with its old text.
TEST(UploadPreviewTexts, ChangedFieldsAgainstTheLiveLanguage) {
    ListingText live;
    live.name = "Budget";
    live.subtitle = "Plan money";
    live.keywords = "budget,plan";
    ListingText draft;
    draft.name = "Budget";            // unchanged: left out
    draft.subtitle = "";              // cleared: shown against the live text
    draft.promotionalText = "Spring"; // no live value: counts as empty
    draft.whatsNew = "Fixes";         // never compared
    using Changed = UploadPreview::ChangedField;
    // The old value tells apart a live text, here "Plan money", from no live value at all, which
    // is nullopt.
    EXPECT_EQ(UploadPreview::changedFields(&live, draft),
              (std::vector<Changed>{{"Subtitle", "Plan money", ""}, {"Promo text", std::nullopt, "Spring"}}));

    ListingText fresh;
    fresh.name = "Budget";
    fresh.description = "All of it";
    // Without a live listing, a field that has text counts as changed from nothing.
    EXPECT_EQ(
        UploadPreview::changedFields(nullptr, fresh),
        (std::vector<Changed>{{"Name", std::nullopt, "Budget"}, {"Description", std::nullopt, "All of it"}}));
    ListingText empty;
    empty.subtitle = "";
    EXPECT_TRUE(UploadPreview::changedFields(nullptr, empty).empty()) << "empty against nothing is no change";
    // With both flags off the pill says that the live listing wasn't read, instead of claiming
    // that the language is new.
    EXPECT_EQ(UploadPreview::draftPill(false, true), "New language");
    EXPECT_EQ(UploadPreview::draftPill(true, true), "Update");
    EXPECT_EQ(UploadPreview::draftPill(false, false), "Live listing not read");
}

// Builds a set from counts: the same file path and the same placement are repeated, because the
// texts checked below depend on how many there are. An empty localization stands for a language
// that App Store Connect doesn't have yet.
ScreenshotSetUpload shotSet(const std::string& locale, const std::string& group, size_t files,
                            const std::string& localization = "loc1", size_t replacing = 0,
                            bool unchanged = false) {
    ScreenshotSetUpload set;
    set.locale = locale;
    set.group = group;
    set.versionLocalizationID = localization;
    set.files.assign(files, "/shots/1.png");
    set.replacing.assign(replacing, ScreenshotPlacement{"p", std::nullopt});
    set.unchanged = unchanged;
    return set;
}

// Known profiles get their own label. An unknown group falls back to its words in title case with
// the underscores as spaces, so IPHONE_65 reads "Iphone 65" and not "iPhone 65".
TEST(ShotSetRowTexts, GroupLabels) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE", "iPhone 6.9″"},
        {"IPAD_129_PROFILE", "iPad 12.9″"},
        {"MAC_PROFILE", "Mac"},
        {"APPLE_VISION_PRO_PROFILE", "Apple Vision Pro"},
        {"IPHONE_65", "Iphone 65"},
        {"WATCH_ULTRA", "Watch Ultra"},
    };
    for (const auto& [group, label] : cases)
        EXPECT_EQ(ShotSetRows::groupLabel(group), label) << group;
    EXPECT_EQ(ShotSetRows::setText(shotSet("de-DE", "IPAD_13_PROFILE", 1)), "1 image · iPad 13″");
    EXPECT_EQ(ShotSetRows::setText(shotSet("de-DE", "IPAD_13_PROFILE", 2)), "2 images · iPad 13″");
}

TEST(ShotSetRowTexts, TheFirstStatusThatHoldsWins) {
    using Status = ShotSetRows::Status;
    const std::set<std::string> skipped{"fr-FR"};
    // Each row also meets conditions of later ones, which pins the order. The first is skipped,
    // unchanged, without a localization and replacing 2, yet reads "Skipped"; the third replaces 2
    // but still waits for its language.
    const std::vector<std::pair<ScreenshotSetUpload, Status>> cases{
        {shotSet("fr-FR", "MAC_PROFILE", 3, "", 2, true), {"Skipped", Tone::none}},
        {shotSet("de-DE", "MAC_PROFILE", 3, "loc", 2, true), {"Already there", Tone::none}},
        {shotSet("de-DE", "MAC_PROFILE", 3, "", 2), {"After the language is added", Tone::none}},
        {shotSet("de-DE", "MAC_PROFILE", 3, "loc", 3), {"Replaces 3", Tone::okay}},
        {shotSet("de-DE", "MAC_PROFILE", 3, "loc", 0), {"New", Tone::good}},
    };
    for (const auto& [set, status] : cases)
        EXPECT_EQ(ShotSetRows::status(set, skipped), status) << status.text;
}

} // namespace
} // namespace lumo::testing
