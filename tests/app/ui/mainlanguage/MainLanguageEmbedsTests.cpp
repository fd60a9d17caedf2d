/*
 * Checks two widgets against a running model: the board that sorts one country's words into
 * columns of advice, and the banner that carries the lesson of the last release's review. Each
 * test stores its app and keywords first, then lets selectApp build and start the model and choose
 * the app, and makes its widgets after that, because they draw on what the model has worked out.
 * settle() stands after the steps whose results arrive later. The fixture keeps one banner and
 * remakes it at each request, so a reference from an earlier request is dead after the next.
 */
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/mainlanguage/LastReviewBanner.h"
#include "app/ui/mainlanguage/WordPlanBoard.h"
#include "asc/ASCListing.h"

#include <QPushButton>
#include <QSignalSpy>
#include <algorithm>

namespace lumo::testing {
namespace {

// The plan board and the review banner, which the main-language step shows.
class MainLanguageEmbedsTest : public ModelFixture {
protected:
    // Stores a copy of the app with a store ID, which makes it a live app, and leaves the caller's
    // own copy as it was. The model is made after the save; keywords are stored by the tests
    // before they call this.
    void selectApp(const TrackedApp& app) {
        TrackedApp live = app;
        live.storeID = 42;
        server->saveApp(live);
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
    }
    // The banner of the selected app, made anew.
    LastReviewBanner& banner() {
        // An app has to be selected, as the optional is read unchecked. The assignment destroys
        // the banner made before.
        banner_ = std::make_unique<LastReviewBanner>(model().keywords(), model().portfolio(),
                                                     model().schedule(), *model().selectedAppID());
        return *banner_;
    }
    std::unique_ptr<LastReviewBanner> banner_;
};

TEST_F(MainLanguageEmbedsTest, PlanBoardShowsTheCountrysAdvisedWordsAndFollowsItsWidth) {
    const TrackedApp app = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "de", "stoppuhr", {4, 3, 3});
    addKeyword("a", "us", "stopwatch", {4, 3, 3});
    selectApp(app);
    ASSERT_FALSE(model().keywords().advice().empty()) << "advice is worked out on the workers";

    WordPlanBoard board(model().keywords(), "de");
    EXPECT_FALSE(board.isHidden());
    const auto columns = board.columns();
    ASSERT_EQ(columns.size(), 3) << "no column to try words without any";
    EXPECT_EQ(columns[0]->accessibleName(), "Locked · keep");
    QStringList shown;
    for (const ThemedLabel* label : board.findChildren<ThemedLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("stoppuhr"));
    EXPECT_FALSE(shown.contains("stopwatch")) << "another country's keyword";
    EXPECT_TRUE(board.sideBySide()) << "side by side until measured";
    board.show();
    // The columns stand side by side from a width of 860 with 36 added: 895 stacks them, 896 does
    // not.
    board.resize(859 + 36, 400);
    QCoreApplication::processEvents();
    EXPECT_FALSE(board.sideBySide());
    board.resize(860 + 36, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(board.sideBySide());
    EXPECT_EQ(columns[1]->y(), columns[0]->y()) << "top-aligned";
    EXPECT_LT(columns[1]->height(), columns[0]->height())
        << "an empty column is as tall as its note, no more";

    EXPECT_TRUE(WordPlanBoard(model().keywords(), "fr").isHidden()) << "no keyword there";
}

TEST_F(MainLanguageEmbedsTest, TheTryColumnTitlesItsWordsInTheAccentColour) {
    const TrackedApp app = addApp("a", "Alpha", {"de"});
    addKeyword("a", "de", "stoppuhr", {40, 40, 40}, 60);
    selectApp(app);
    ListingText german; // a listing without the word: worth trying
    german.locale = "de-DE";
    german.name = "Alpha";
    ASCListing listing;
    listing.languages = {german};
    // The listing arrives after the model has started, so the advice has to settle again before
    // the board is made from it.
    stage().setListing(listing);
    settle();

    WordPlanBoard board(model().keywords(), "de");
    const auto columns = board.columns();
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[3]->accessibleName(), "Worth trying");
    QStringList accented;
    for (const ThemedLabel* label : columns[3]->findChildren<ThemedLabel*>())
        if (label->colorToken() == ColorToken::accentStrong) accented << label->text();
    // The rank is the keyword's latest, and all three stored ranks are 40. The word itself stays
    // out of the accent colour.
    EXPECT_EQ(accented, (QStringList{"Worth trying", "#40"})) << "the title and the chip's rank";
}

TEST_F(MainLanguageEmbedsTest, ReviewBannerNeedsMeasuredMovesAndAsksForTheReview) {
    const TrackedApp app = addApp("a", "Alpha", {"us"});
    addKeyword("a", "us", "stopwatch", {20, 5, 4});
    selectApp(app);
    EXPECT_TRUE(banner().isHidden()) << "no release yet";

    // 10 * 86,400 seconds puts the release ten days before the fixture's clock, with later ranks
    // to measure.
    server->saveRelease("a", "2.1", schedule.now() - 10 * 86'400, "owner", std::nullopt);
    // The release went straight into the store, so the app is left and chosen again for the model
    // to take it up.
    model().setSelectedAppID(std::nullopt);
    settle();
    model().setSelectedAppID("a");
    settle();
    // The local name hides the method of the same name, hence `this->`.
    LastReviewBanner& banner = this->banner();
    ASSERT_FALSE(banner.isHidden());
    // The one keyword last stood at 4, inside the top 50.
    EXPECT_EQ(banner.headline().text(), "Keep the 1 keyword ranking in the top 50 in United States.");
    const auto labels = banner.findChildren<ThemedLabel*>();
    const auto caption = std::find_if(labels.begin(), labels.end(), [](const ThemedLabel* label) {
        return label->text() == "From the 2.1 review";
    });
    ASSERT_NE(caption, labels.end());
    EXPECT_EQ((*caption)->colorToken(), ColorToken::accentStrong);
    QSignalSpy asked(&banner, &LastReviewBanner::reviewRequested);
    banner.seeReviewButton().click();
    EXPECT_EQ(asked.count(), 1);
}

} // namespace
} // namespace lumo::testing
