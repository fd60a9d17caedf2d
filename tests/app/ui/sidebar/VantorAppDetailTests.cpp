// The detail of an app only the Vantor workspace knows: its downloads figure and headline by the
// popular threshold, and the start once its App Store Connect record is found.
#include "HeldMotion.h"
#include "ListingFixture.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/sidebar/VantorAppDetail.h"

#include <QAbstractButton>
#include <QTest>

namespace lumo::testing {
namespace {

class VantorAppDetailTest : public ListingModel {
protected:
    // Only the two values the tests vary are arguments. Without a trackID the entry has no App
    // Store id to match against the account's apps.
    static SidebarOrder::Entry entry(int downloads, std::optional<std::string> trackID) {
        SidebarOrder::Entry shown;
        shown.id = "vantor:p1";
        shown.name = "Photo Frame: Albums";
        shown.downloads = downloads;
        shown.trackID = std::move(trackID);
        return shown;
    }
    // Compares the whole text, so looking for "0" does not stop at "10". The search covers nested
    // children too and gives null when no label reads exactly so.
    static const ThemedLabel* labelReading(const QWidget& parent, const QString& text) {
        for (const ThemedLabel* label : parent.findChildren<ThemedLabel*>())
            if (label->text() == text) return label;
        return nullptr;
    }
};

TEST_F(VantorAppDetailTest, DownloadsFigureAndHeadlineFollowThePopularThreshold) {
    const QString few = "Few downloads in the last 30 days, so it waits behind the popular apps.";
    const QString many = "People already download this app. Localizing it is one of the best next steps.";
    // The cases sit on both sides of the threshold: 9 is still few, 10 is already popular. Zero
    // and a negative count both show a dash instead of a number.
    const struct {
        int downloads;
        QString value;
        ColorToken color;
        QString headline;
    } cases[] = {
        {0, "—", ColorToken::text, few},
        {-3, "—", ColorToken::text, few},
        {9, "9", ColorToken::text, few},
        {10, "10", ColorToken::goodText, many},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downloads);
        VantorAppDetail detail(model(), entry(c.downloads, std::nullopt));
        const ThemedLabel* value = labelReading(detail, c.value);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->colorToken(), c.color);
        EXPECT_NE(labelReading(detail, c.headline), nullptr);
        // The downloads figure can't satisfy this by accident, since zero downloads are drawn as a
        // dash.
        EXPECT_NE(labelReading(detail, "0"), nullptr) << "the countries figure";
    }
}

TEST_F(VantorAppDetailTest, AMatchingAccountAppStartsTrackingIt) {
    connect();
    // The account's apps are in place before either detail is built, so neither has to look for
    // them first.
    stage().setAccountApps(
        {ASCApp{"555", "Photo Frame: Albums", "com.example.photo", "en-US", std::nullopt}});
    VantorAppDetail other(model(), entry(12, "556"));
    EXPECT_EQ(other.startButton(), nullptr) << "the App Store id must match exactly";
    EXPECT_EQ(other.actionText(), "This app isn't in the App Store Connect account Lumo uses.");
    EXPECT_FALSE(other.looking()) << "the account's apps are read once";

    VantorAppDetail detail(model(), entry(12, "555"));
    auto* start = qobject_cast<QAbstractButton*>(detail.startButton());
    ASSERT_NE(start, nullptr);
    // The button uses the name only up to its colon: "Photo Frame: Albums" becomes "Photo Frame".
    EXPECT_EQ(start->text(), "Start with Photo Frame");
    QTest::mouseClick(start, Qt::LeftButton);
    // The click only sets the tracking going; the server and the selection are read once the work
    // has settled.
    settle();
    const auto tracked = server->app("555");
    ASSERT_TRUE(tracked) << "starting tracks the account app";
    EXPECT_EQ(tracked->name, "Photo Frame: Albums");
    EXPECT_EQ(model().selectedAppID(), std::optional<std::string>("555"));
}

// While the account's apps are read, the kit's spinner turns, standing still on the held clock as
// every other moving piece does.
TEST_F(VantorAppDetailTest, LookingShowsTheKitsSpinner) {
    connect();
    // Declared before the detail, so the clock is held when the spinner is made and is released
    // only after the detail is gone.
    const HeldMotion held;
    VantorAppDetail detail(model(), entry(12, "555"));
    detail.resize(700, 600);
    // isVisible() is false for every child of a window that was not shown, so the count below
    // needs this.
    detail.show();
    ASSERT_TRUE(detail.looking());
    std::vector<const Spinner*> shown;
    for (const Spinner* spinner : detail.findChildren<Spinner*>())
        if (spinner->isVisible()) shown.push_back(spinner);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown.front()->turning());
    // Lets the read finish, which ends the looking state.
    settle();
    EXPECT_FALSE(detail.looking());
}

} // namespace
} // namespace lumo::testing
