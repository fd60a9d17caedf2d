// The visibility card: the placeholder's parts by report state and the switch to the analysis and
// back, updated in place as the model changes.
#include "ModelFixture.h"
#include "SearchAndOtherDays.h"
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/visibility/CountryTable.h"
#include "app/ui/visibility/DiagnosisLine.h"
#include "app/ui/visibility/FunnelStrip.h"
#include "app/ui/visibility/GainsAndDrops.h"
#include "app/ui/visibility/LanguageComparison.h"
#include "app/ui/visibility/VisibilityCard.h"
#include "app/ui/visibility/VisibilityChart.h"
#include "app/ui/visibility/VisibilityContent.h"

#include <QAccessible>
#include <QPushButton>

namespace lumo::testing {
namespace {

// Tests built on this fixture put their data on stage(), let the event loop run once and then read
// the widget tree of one living card, so what they check is the card changing in place.
class VisibilityCardTest : public ModelFixture {
protected:
    // Save the app to the server before calling this, since the model is made and started here and
    // the app is then selected by its id. The caller owns the card; as a local of the test body it
    // is destroyed before the fixture and its model.
    std::unique_ptr<VisibilityCard> showCard(const TrackedApp& app) {
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
        return std::make_unique<VisibilityCard>(model().impact(), model().portfolio(), model().schedule(),
                                                app);
    }

    // A card for an app linked to App Store Connect.
    std::unique_ptr<VisibilityCard> showLinkedCard() {
        // The id is set on a local copy, so saveApp has to write it back before showCard starts
        // the model.
        TrackedApp app = addApp("a", "Focus");
        app.ascID = "123";
        server->saveApp(app);
        return showCard(app);
    }

    // A week before and after, with the impressions a day on each side.
    static VisibilityImpact weekAnalysis(double before, double after) {
        // Each window names one date although days is 7. The totals carry the figures, so a test
        // that needs seven dates a side has to fill them in itself.
        VisibilityImpact analysis;
        analysis.days = 7;
        analysis.beforeDays = {"2025-03-01"};
        analysis.afterDays = {"2025-03-09"};
        analysis.reportedThrough = "2025-03-09";
        analysis.before.impressions = before;
        analysis.after.impressions = after;
        return analysis;
    }

    // isVisibleTo(&card) tells whether a label would show if the card did, so this works on a card
    // that was never put on screen. A label hidden by a parent inside the card is left out too.
    static QStringList shownTexts(const QWidget& card) {
        QStringList out;
        for (const ThemedLabel* label : card.findChildren<ThemedLabel*>())
            if (label->isVisibleTo(&card) && !label->text().isEmpty()) out << label->text();
        return out;
    }
};

TEST_F(VisibilityCardTest, StatusBlockWinsOverAReadAndAnErrorAndButtonsWaitForTheRead) {
    TrackedApp app = addApp("a", "Focus Timer: Deep Work");
    app.ascID = "123";
    server->saveApp(app);
    auto card = showCard(app);
    stage().setVisibility(std::nullopt);
    stage().setVisibilityStatus(VisibilityStatus::notStarted());
    // A running read and an error are set beside the status, so the first checks show which one
    // wins: the request button stays but is disabled by the read, and the error's retry button is
    // hidden.
    stage().setVisibilityLoading(true);
    stage().setVisibilityError("The network is down.");
    QCoreApplication::processEvents();

    // The question uses the app's name only up to its colon, so "Focus Timer: Deep Work" reads
    // "Focus Timer".
    EXPECT_TRUE(shownTexts(*card).contains("Are more people finding Focus Timer?"));
    EXPECT_TRUE(card->requestButton().isVisibleTo(card.get()));
    EXPECT_FALSE(card->requestButton().isEnabled());
    EXPECT_FALSE(card->retryButton().isVisibleTo(card.get()));

    // The error from above is left standing. Once the status is gone it takes the placeholder
    // over, and with no read running its retry button can be pressed.
    stage().setVisibilityStatus(std::nullopt);
    stage().setVisibilityLoading(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->requestButton().isVisibleTo(card.get()));
    EXPECT_TRUE(card->retryButton().isVisibleTo(card.get()));
    EXPECT_TRUE(card->retryButton().isEnabled());
    EXPECT_TRUE(shownTexts(*card).contains("Couldn't read Apple's App Analytics: The network is down."));
}

TEST(FunnelStrip, ALinkIsOneElementMadeOfItsParts) {
    FunnelTexts texts;
    texts.caption = "per day, before → after";
    texts.stages = {{"Saw it in the App Store", "Impressions", "info", 100, 150, std::nullopt, std::nullopt},
                    {"Opened its page", "Page views", "info", 10, 18, std::nullopt, std::nullopt}};
    texts.links = {{"opened the page", "Opened the page: page views ÷ impressions.", 0.1, 0.12}};
    FunnelStrip strip;
    strip.show(texts);
    auto* link = strip.findChild<QWidget*>("funnelLink");
    ASSERT_NE(link, nullptr);
    // With no children, a screen reader meets the link as a single element. Its name puts the
    // later rate first: 0.12 becomes "12%", then the label, then "was 10%" from 0.1. Qt owns the
    // interface, so the test does not delete it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(link);
    EXPECT_EQ(read->childCount(), 0);
    EXPECT_EQ(read->text(QAccessible::Name), "12%, opened the page, was 10%");
    EXPECT_EQ(read->text(QAccessible::Description), "Opened the page: page views ÷ impressions.");
}

TEST(VisibilityChart, EachMarkIsReadWithTheNamesOfItsValues) {
    const VisibilityImpact analysis = searchAndOtherDays();
    VisibilityChart chart;
    chart.resize(700, 300);
    chart.show(analysis);
    // chartView() hands out a const reference while Qt's query wants a mutable object, hence the
    // cast; the test only reads through it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(const_cast<ChartView*>(&chart.chartView()));
    EXPECT_EQ(read->text(QAccessible::Name), "Seen per day: 110 before, 150 after");
    QStringList marks;
    for (int i = 0; i < read->childCount(); ++i)
        marks << read->child(i)->text(QAccessible::Name);
    // The day's 100 is split into 30 from search and 70 from elsewhere. value(0) gives an empty
    // string when there are no marks, so the check fails instead of reading past the end.
    EXPECT_EQ(marks.value(0), "Day: Mar 1, Seen: 100, Search 30, Other 70");
    EXPECT_TRUE(marks.contains("s: Mar 1, e: Mar 2, Average before: 110")) << marks.join(" | ").toStdString();
    EXPECT_TRUE(marks.contains("s: Mar 4, e: Mar 4, b: 110, a: 150")) << marks.join(" | ").toStdString();
    EXPECT_TRUE(marks.contains("s: Mar 4, e: Mar 4, Average after: 150")) << marks.join(" | ").toStdString();
    EXPECT_EQ(marks.back(), "Live: Mar 3");
}

TEST_F(VisibilityCardTest, AnAnalysisReplacesThePlaceholderAndKeepsItsContentWidget) {
    auto card = showLinkedCard();
    // Impressions fall from 100 to 80 while page views hold at 10, and this drop is what gives the
    // diagnosis its bad tone.
    VisibilityImpact analysis = weekAnalysis(100, 80);
    analysis.before.pageViews = 10;
    analysis.after.pageViews = 10;
    stage().setVisibility(analysis);
    QCoreApplication::processEvents();

    // content() is null while the placeholder stands, so it is asserted before use. The pointer is
    // kept to prove below that the next analysis reuses the same widget.
    VisibilityContent* content = card->content();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->isVisibleTo(card.get()));
    EXPECT_FALSE(card->requestButton().isVisibleTo(card.get()));
    EXPECT_EQ(content->diagnosisLine().tone(), Tone::bad);
    // No country moved, so no gains or drops cards.
    EXPECT_FALSE(content->gainsAndDrops().isVisibleTo(card.get()));

    // The chosen measure outlives a new analysis; downloads from sales reports read as a sentence.
    VisibilityChart& chart = content->chart();
    chart.setMeasure(VisibilityChartData::Measure::downloads);
    analysis.downloadsFromSales = true;
    // Impressions are now 100 on both sides, so there is nothing to diagnose and the line is
    // expected to hide.
    analysis.after.impressions = 100;
    stage().setVisibility(analysis);
    QCoreApplication::processEvents();
    EXPECT_EQ(card->content(), content);
    EXPECT_EQ(chart.measure(), VisibilityChartData::Measure::downloads);
    EXPECT_FALSE(chart.chartView().isVisibleTo(card.get()));
    // Only the downloads measure gives way to the sentence; going back to impressions brings the
    // chart back without a new analysis.
    chart.setMeasure(VisibilityChartData::Measure::impressions);
    EXPECT_TRUE(chart.chartView().isVisibleTo(card.get()));
    EXPECT_FALSE(content->diagnosisLine().isVisibleTo(card.get()));

    // France goes from 60 to 52, a drop of 8. One moved country is enough to show the section, and
    // its gains side then says that it is empty.
    CountryVisibility france;
    france.territory = "fr";
    france.before.impressions = 60;
    france.after.impressions = 52;
    france.discoveryComparable = true;
    analysis.countries = {france};
    stage().setVisibility(analysis);
    QCoreApplication::processEvents();
    EXPECT_TRUE(content->gainsAndDrops().isVisibleTo(card.get()));
    EXPECT_TRUE(shownTexts(content->gainsAndDrops()).contains("No country gained much yet."));
    // With no new-language country there is nothing to set the rest against.
    EXPECT_FALSE(content->languageComparison().isVisibleTo(card.get()));

    // With the analysis gone, the status decides what the placeholder says, and content() is null
    // again.
    stage().setVisibility(std::nullopt);
    stage().setVisibilityStatus(VisibilityStatus::waitingForFirstFiles());
    QCoreApplication::processEvents();
    EXPECT_EQ(card->content(), nullptr);
    EXPECT_TRUE(shownTexts(*card).contains(
        "Apple is preparing the first reports. They usually arrive within 1\u20132 "
        "days, and Lumo picks them up on its own."));
}

TEST_F(VisibilityCardTest, AnAnalysisShownAgainAfterThePlaceholderStartsAtTheDefaults) {
    auto card = showLinkedCard();
    VisibilityImpact analysis = weekAnalysis(100, 120);
    // Eleven countries are more than the table lists at first, so its button offers all of them
    // and turns to "Show fewer" once clicked.
    for (const char* territory : {"at", "be", "ch", "de", "dk", "es", "fi", "fr", "gb", "ie", "it"}) {
        CountryVisibility country;
        country.territory = territory;
        country.before.impressions = 10;
        country.after.impressions = 12;
        country.discoveryComparable = true;
        analysis.countries.push_back(country);
    }
    stage().setVisibility(analysis);
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->content());
    card->content()->chart().setMeasure(VisibilityChartData::Measure::downloads);
    // This reference belongs to the present content. content() turns null with the placeholder, so
    // the checks at the end ask the card for the button again.
    QPushButton& showAll = card->content()->countryTable().showAllButton();
    EXPECT_EQ(showAll.text(), "All 11 countries");
    showAll.click();
    EXPECT_EQ(showAll.text(), "Show fewer");

    // Events run between the two changes so that the placeholder really comes up. Without that the
    // card could go from one analysis straight to the next, which keeps the chosen measure, as the
    // test above shows.
    stage().setVisibility(std::nullopt);
    QCoreApplication::processEvents();
    stage().setVisibility(analysis);
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->content());
    EXPECT_TRUE(card->content()->isVisibleTo(card.get()));
    EXPECT_EQ(card->content()->chart().measure(), VisibilityChartData::Measure::impressions);
    EXPECT_EQ(card->content()->countryTable().showAllButton().text(), "All 11 countries");
}

} // namespace
} // namespace lumo::testing
