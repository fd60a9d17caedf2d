// The keyword plan sheet over the real model: the evidence it reads on a worker, a language change
// while a read is held, and the copied brief.
#include "ModelFixture.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/LanguageDraftCard.h"
#include "app/ui/review/CountryPlanSheet.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace lumo::testing {
namespace {

// Each test fills the store, starts the model and opens a sheet for one country row, then reads
// the result from the sheet's accessors or its visible labels. The sheet knows its language at
// once, but its evidence arrives later from a worker, so tests wait before they look at flagged()
// or the brief. Tests that need a changed row, held workers or a broken store call loadModel() and
// makeSheet() separately and make the change between the two.
class CountryPlanSheetTest : public ModelFixture {
protected:
    std::unique_ptr<CountryPlanSheet> openPlan() {
        loadModel();
        return makeSheet();
    }
    // The app and its keywords go into the store before the model starts, and each settle() lets
    // the model catch up before the next step depends on it. The row is filled by hand, so a test
    // can change its country before the sheet is made.
    void loadModel() {
        app = addApp("a", "Alpha", {"us", "de"});
        addKeyword("a", "de", "sleep tracker", {12});
        addKeyword("a", "de", "schlaf", {20});
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID("a");
        settle();
        row.code = "DE";
        row.downloads = CountryReview::Change{12, 30, "12 → 30", CountryReview::Trend::up, true};
        window.resize(800, 600);
    }
    // The sheet is a local in each test, so it is destroyed before the window it was given, which
    // belongs to the fixture.
    std::unique_ptr<CountryPlanSheet> makeSheet() {
        return std::make_unique<CountryPlanSheet>(window, model(), app, row, std::nullopt);
    }
    // The labels the sheet shows now, by text.
    static std::map<QString, const ThemedLabel*> shownLabels(const CountryPlanSheet& sheet) {
        std::map<QString, const ThemedLabel*> labels;
        // The window is never shown, so isVisible() would be false for every label; isVisibleTo()
        // asks only whether a label would appear if the sheet did. Labels with equal text collapse
        // into one entry, the last found.
        for (const ThemedLabel* label : sheet.findChildren<ThemedLabel*>())
            if (label->isVisibleTo(&sheet)) labels[label->text()] = label;
        return labels;
    }
    static void expectShown(const CountryPlanSheet& sheet, const QString& text, TextStyle style,
                            ColorToken color, QFont::Weight weight = QFont::Normal) {
        const auto labels = shownLabels(sheet);
        const auto found = labels.find(text);
        // A failed ASSERT leaves only this helper, which keeps the end iterator from being
        // dereferenced; the calling test carries on.
        ASSERT_NE(found, labels.end()) << text.toStdString();
        EXPECT_EQ(found->second->font(), Theme::font(style, weight)) << text.toStdString();
        EXPECT_EQ(found->second->colorToken(), color) << text.toStdString();
    }
    // Gives up after 200 turns of 5 ms, about a second, without failing, so callers check
    // flagged() before they dereference it.
    void waitForEvidence(CountryPlanSheet& sheet) {
        for (int turn = 0; turn < 200 && !sheet.flagged(); ++turn)
            QTest::qWait(5);
    }

    TrackedApp app;
    CountryReview row;
    QWidget window;
};

TEST_F(CountryPlanSheetTest, ReadsTheCountryEvidenceForItsMainLanguage) {
    auto sheet = openPlan();
    EXPECT_EQ(sheet->planLocale(), "de-DE");
    waitForEvidence(*sheet);
    ASSERT_TRUE(sheet->flagged());
    // Both German keywords are in the store, but only the English phrase is flagged for a German
    // listing.
    EXPECT_EQ(*sheet->flagged(), (std::set<std::string>{"sleep tracker"}));
    EXPECT_TRUE(sheet->briefText().contains("storefront DE, listing de-DE."));
}

TEST_F(CountryPlanSheetTest, TheLanguagePickerIsReadByItsLabelWithTheChoiceAsItsValue) {
    auto sheet = openPlan();
    auto* picker = sheet->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(picker);
    EXPECT_EQ(shown->text(QAccessible::Name), "Listing language");
    EXPECT_EQ(shown->text(QAccessible::Value), picker->currentText());
    EXPECT_FALSE(picker->currentText().isEmpty());
}

TEST_F(CountryPlanSheetTest, ALanguageChangeDuringAHeldReadNeverShowsTheOldEvidence) {
    loadModel();
    // Held only after the model has loaded, so the read that waits is the sheet's own for de-DE,
    // begun when it is made.
    holdWorkers();
    auto sheet = makeSheet();
    std::vector<std::set<std::string>> shown;
    // Connecting after the sheet is made misses nothing, because no read can finish while the
    // workers are held.
    QObject::connect(sheet.get(), &CountryPlanSheet::evidenceRead,
                     [&] { shown.push_back(*sheet->flagged()); });
    sheet->chooseLocale("en-GB");
    EXPECT_FALSE(sheet->flagged());
    release();
    waitForEvidence(*sheet);
    // One more round of events gives a late de-DE result the chance to be announced; it would make
    // the count below 2.
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().empty()); // English listings flag nothing
}

TEST_F(CountryPlanSheetTest, CopySaysSoOnlyOnceTheClipboardHoldsTheBrief) {
    auto sheet = openPlan();
    waitForEvidence(*sheet);
    EXPECT_EQ(sheet->copyLabel(), "Copy brief for your agent");
    sheet->copyBrief();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sheet->briefText());
    EXPECT_EQ(sheet->copyLabel(), "Copied agent brief");
    // Another language means another brief, so the clipboard no longer holds what the sheet shows
    // and the label has to go back.
    sheet->chooseLocale("en-GB");
    waitForEvidence(*sheet);
    EXPECT_EQ(sheet->copyLabel(), "Copy brief for your agent");
}

TEST_F(CountryPlanSheetTest, ACountryWithoutAListingInItsLanguageAsksForOneAndReadsNothing) {
    loadModel();
    row.code = "IS";
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->planLocale(), std::nullopt);
    auto* picker = sheet->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    // Two entries are the prompt at index 0 and a single real language. The prompt stays current,
    // which is why there is no plan locale.
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemText(0), "Choose a supported language");
    EXPECT_EQ(picker->currentIndex(), 0);
    expectShown(*sheet,
                "Apple offers no listing in Icelandic here. Choose a supported listing to plan changes.",
                TextStyle::callout, ColorToken::secondaryText);
    EXPECT_TRUE(sheet->briefText().isEmpty()) << "no brief without a listing to plan in";
}

// German candidates but no German listing text in the model: nothing to swap yet, and why.
TEST_F(CountryPlanSheetTest, WithoutTheLocalListingTheKeywordsStayForAReason) {
    auto sheet = openPlan();
    waitForEvidence(*sheet);
    ASSERT_TRUE(sheet->flagged());
    expectShown(*sheet, "Keep the current keywords for now", TextStyle::headline, ColorToken::text);
    expectShown(*sheet, "Read the local listing and research candidates before choosing a replacement.",
                TextStyle::callout, ColorToken::secondaryText);
    EXPECT_FALSE(sheet->briefText().contains("Evaluate replacing"));
}

TEST_F(CountryPlanSheetTest, AStoreThatCannotBeReadShowsWhyInPlaceOfTheEvidence) {
    loadModel();
    // Renamed after the model has loaded, so loading succeeds and the sheet's own read is the one
    // that finds its table gone.
    exec("ALTER TABLE keywords RENAME TO keywords_gone;");
    auto sheet = makeSheet();
    // The signal is also sent when a read fails, while flagged() stays empty, so waitForEvidence()
    // could not tell a failure from a read still running.
    QSignalSpy read(sheet.get(), &CountryPlanSheet::evidenceRead);
    ASSERT_TRUE(read.wait(5000));
    EXPECT_EQ(sheet->flagged(), std::nullopt);
    const ThemedLabel* failure = nullptr;
    for (const auto& [text, label] : shownLabels(*sheet))
        if (text.startsWith("Couldn't read local keyword evidence. ")) failure = label;
    ASSERT_NE(failure, nullptr);
    // The label was matched by its prefix alone, so extra length is what shows that a reason was
    // added.
    EXPECT_GT(failure->text().size(), QString("Couldn't read local keyword evidence. ").size())
        << "the store's own reason follows";
    EXPECT_EQ(failure->font(), Theme::font(TextStyle::body));
    EXPECT_EQ(failure->colorToken(), ColorToken::secondaryText);
    EXPECT_TRUE(sheet->briefText().isEmpty()) << "no brief and no copy button";
}

// A draft an agent writes while the sheet is open shows at once: the languages step's own card for
// another language, a way to the main listing for the main one.
TEST_F(CountryPlanSheetTest, ADraftWrittenWhileOpenShowsItsCardOrTheWayToTheMainListing) {
    auto sheet = openPlan();
    waitForEvidence(*sheet);
    ASSERT_EQ(sheet->findChild<LanguageDraftCard*>(), nullptr);
    ListingText german;
    german.locale = "de-DE";
    german.subtitle = "Schlaf besser";
    // The draft is added on the server side, behind the model's back. Reloading brings it into the
    // model, and the events after settle() let the open sheet rebuild.
    const Proposal draft = server->addProposal("a", german, "Germans search this.", {}, "writer");
    model().reloadFromStore();
    settle();
    QCoreApplication::processEvents();
    auto* card = sheet->findChild<LanguageDraftCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->proposal().id, draft.id);

    ListingText english;
    // The draft is for the app's main language, so choosing that language below must offer a
    // button instead of a card.
    english.locale = app.primaryLocale;
    server->addProposal("a", english, "Clearer words.", {}, "writer");
    model().reloadFromStore();
    settle();
    sheet->chooseLocale(app.primaryLocale);
    // A widget dropped with deleteLater() is still found by findChild() until its deferred delete
    // is handled, and processEvents() alone does not promise that. Sending those events here keeps
    // the old German card from being counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet->findChild<LanguageDraftCard*>(), nullptr);
    QStringList buttons;
    for (auto* button : sheet->findChildren<ActionButton*>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains("Open main listing")) << buttons.join("|").toStdString();
}

} // namespace
} // namespace lumo::testing
