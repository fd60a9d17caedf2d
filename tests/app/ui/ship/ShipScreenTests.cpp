// The ship step over the real model: what it shows while nothing is approved, the build card of
// the editable version and the card that creates the next version, and how the keyboard and screen
// readers reach its actions.
#include "ListingFixture.h"
#include "PaintedTexts.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Switch.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/ship/ApprovedDraftRows.h"
#include "app/ui/ship/NewVersionCard.h"
#include "app/ui/ship/ReadinessRow.h"
#include "app/ui/ship/RequestRows.h"
#include "app/ui/ship/SavedPlanRows.h"
#include "app/ui/ship/ShipScreen.h"
#include "app/ui/ship/ShotsSection.h"
#include "app/ui/ship/UploadSendsBlock.h"
#include "pricing/SavedPricePlan.h"
#include "publish/UploadStep.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace lumo::testing {
namespace {

using nlohmann::json;

// The build number travels in the `version` attribute, so "43" here is a build, not the version
// string of an App Store version.
json shipScreenBuild(const std::string& id, const std::string& number, const std::string& state) {
    return FakeAppStoreConnect::resource("builds", id, {{"version", number}, {"processingState", state}});
}

// Order matters in the tests below: proposals are stored and the fake API scripted first, then
// loadAlpha() lets the model read them, then open() builds the screen over that model. A settle()
// after open() gives queued work time to fill the painted rows.
class ShipView : public ListingModel {
protected:
    // Everything is scripted before select(), because selecting the app is what makes the model
    // read the listing and builds. Build 43 is listed first but still processing, while 42 is
    // valid, so one load sets up both the attached and the processing message.
    void loadAlpha() {
        connect();
        scriptAlphaListing();
        api.document(
            "/v1/builds",
            {{"data", {shipScreenBuild("b3", "43", "PROCESSING"), shipScreenBuild("b2", "42", "VALID")}}});
        // Ties version v1 to b2, which is build 42. The attached build is therefore not the first
        // one in the list above.
        api.document("/v1/appStoreVersions/v1/relationships/build",
                     {{"data", {{"type", "builds"}, {"id", "b2"}}}});
        select();
    }
    // An approved English draft of a new subtitle, the one change it plans.
    int64_t approveSubtitle() {
        // Only locale and subtitle are set, so the plan holds a single change, which the upload
        // test later sees as "0 of 1".
        ListingText main;
        main.locale = "en-US";
        main.subtitle = "Budget";
        const int64_t id = server->addProposal("a", main, "Better.", {}, "agent").id;
        server->decideProposal(id, "approved");
        return id;
    }
    // ASSERT_TRUE works here because the helper returns void. On failure it leaves only this
    // helper, and the calling test goes on.
    void select() {
        model().setSelectedAppID("a");
        settle();
        ASSERT_TRUE(model().listing());
    }
    // Needs app "a" in the portfolio already, since the search result is dereferenced directly.
    // The screen is shown but events aren't run here, so tests that depend on later updates call
    // settle() themselves. A second call replaces the earlier screen.
    ShipScreen& open() {
        const auto& apps = model().portfolio().apps();
        const auto alpha =
            std::find_if(apps.begin(), apps.end(), [](const TrackedApp& app) { return app.id == "a"; });
        screen = std::make_unique<ShipScreen>(model(), *alpha);
        screen->resize(900, 1400);
        screen->show();
        return *screen;
    }
    // The texts of the labels on screen.
    QStringList texts() const {
        // isVisibleTo() asks whether a label would show inside the screen, so labels in a hidden
        // section are left out. Text that a row paints itself is no QLabel and never appears here;
        // tests read that through PaintedTexts or the row's own accessors.
        QStringList shown;
        for (const auto* label : screen->findChildren<QLabel*>())
            if (label->isVisibleTo(screen.get())) shown << label->text();
        return shown;
    }
    // Hidden buttons with the same text are passed over, so a null result means that no such
    // button is on offer, not that none exists.
    QPushButton* button(const QString& text) const {
        for (auto* candidate : screen->findChildren<QPushButton*>())
            if (candidate->text() == text && candidate->isVisibleTo(screen.get())) return candidate;
        return nullptr;
    }
    // Unlike button(), this doesn't look at visibility: a row in a hidden readiness list is found
    // too. An unknown title gives null.
    ReadinessRow* readinessRow(const QString& title) const {
        for (auto* row : screen->findChildren<ReadinessRow*>())
            if (row->title() == title) return row;
        return nullptr;
    }

    // As a member of the derived fixture, the screen is destroyed before the ListingModel base
    // part and its members.
    std::unique_ptr<ShipScreen> screen;
};

TEST_F(ShipView, NothingApprovedShowsWhereEachPartStandsAndTheBuildOfTheEditableVersion) {
    ListingText french;
    french.locale = "fr-FR";
    french.subtitle = "Budget";
    // Left undecided on purpose: the draft counts as one waiting for approval, and nothing is
    // approved.
    server->addProposal("a", french, "Shorter.", {}, "agent");
    loadAlpha();
    open();
    const QStringList shown = texts();
    EXPECT_TRUE(shown.contains("Nothing to ship yet"));
    EXPECT_TRUE(shown.contains("1 language draft is waiting for you to approve."));
    EXPECT_TRUE(shown.contains("Build 42 attached"));
    EXPECT_TRUE(
        shown.contains("Build 43 is still processing at Apple. It's usually ready within 30 minutes."));
    EXPECT_TRUE(button("Check again"));
    EXPECT_FALSE(shown.contains("Not in this upload yet")) << "an editable version takes the next build";

    // The click goes to the row itself, and the model's step shows that it leads to the matching
    // part of the app.
    QTest::mouseClick(readinessRow("Prices"), Qt::LeftButton);
    EXPECT_EQ(model().step(), Step::pricing);
}

TEST_F(ShipView, AnApprovedDraftFillsTheSummaryAndLeavesTheReadinessList) {
    ListingText main;
    main.locale = "en-US";
    main.subtitle = "Budget";
    main.keywords = "plan,save";
    // The two changed fields are joined into one phrase with only the first capitalised, giving
    // "Subtitle, keywords" in the summary.
    server->decideProposal(server->addProposal("a", main, "Better.", {}, "agent").id, "approved");
    loadAlpha();
    open();
    const QStringList shown = texts();
    EXPECT_TRUE(shown.contains("Ready to ship"));
    EXPECT_TRUE(shown.contains("Subtitle, keywords"));
    EXPECT_FALSE(shown.contains("Where each part of this update stands"));
}

// Offline, the live listing is never read: a draft is not called a new language on a guess.
TEST_F(ShipView, AnApprovedDraftIsNotCalledNewWhileTheLiveListingWasNotRead) {
    ListingText finnish;
    finnish.locale = "fi";
    finnish.subtitle = "Budjetti";
    server->decideProposal(server->addProposal("a", finnish, "Better.", {}, "agent").id, "approved");
    // Selects the app directly, without connect() or scripted answers. The select() helper can't
    // serve here because it asserts that a listing was read, the opposite of what this test needs.
    model().setSelectedAppID("a");
    settle();
    ASSERT_FALSE(model().listing());
    open();
    settle();
    auto* drafts = screen->findChild<ApprovedDraftRows*>();
    ASSERT_TRUE(drafts && drafts->rowCount() == 1);
    EXPECT_EQ(drafts->pill(0), "Live listing not read");
    // The pill is painted by the rows widget, so its colour is taken from the recorded painting
    // rather than from a label's colour token.
    const PaintedTexts painted(*drafts);
    ASSERT_NE(painted.containing("Live listing not read"), nullptr);
    EXPECT_EQ(painted.containing("Live listing not read")->color, Theme::color(ColorToken::secondaryText))
        << "neutral: nothing was read to be well";
}

TEST_F(ShipView, AnApprovedDraftShowsWhatItChangesAndTheRequestsAndMovesBackToDraft) {
    ListingText main;
    main.locale = "en-US";
    main.subtitle = "Budget";
    main.name = "Alpha"; // as live: not listed
    // The id is kept so that the stored status can be read back from the server after each click.
    const int64_t id = server->addProposal("a", main, "Better.", {}, "agent").id;
    server->decideProposal(id, "approved");
    loadAlpha();
    open();
    settle();
    auto* drafts = screen->findChild<ApprovedDraftRows*>();
    ASSERT_TRUE(drafts && drafts->rowCount() == 1);
    EXPECT_EQ(drafts->pill(0), "Update");
    ASSERT_EQ(drafts->fields(0).size(), 1u) << "the name is as live: not listed";
    EXPECT_EQ(drafts->fields(0)[0].label, "Subtitle");
    EXPECT_EQ(drafts->fields(0)[0].live, "Plan") << "the live subtitle, struck through";
    EXPECT_TRUE(texts().contains("What Upload sends"));
    auto* requests = screen->findChild<RequestRows*>();
    ASSERT_TRUE(requests && requests->rowCount() == 1);
    // The row shows the method and the path without its leading "/v1/".
    EXPECT_EQ(requests->request(0), "PATCH appInfoLocalizations/ai-en");

    // This point lies 40 to the right of the link but the event still goes to the same widget, so
    // the widget's own hit test has to refuse it.
    QTest::mouseClick(drafts, Qt::LeftButton, {}, drafts->moveBackRect(0).topRight() + QPoint(40, 0));
    settle();
    EXPECT_EQ(server->proposal(id)->status, "approved") << "a click beside the link moves nothing";
    QTest::mouseClick(drafts, Qt::LeftButton, {}, drafts->moveBackRect(0).center());
    settle();
    EXPECT_EQ(server->proposal(id)->status, "draft");
    // The widget stays alive when its last draft goes and is merely hidden, so this pointer can
    // still be asked.
    EXPECT_FALSE(drafts->isVisibleTo(screen.get()));
    EXPECT_TRUE(texts().contains("Where each part of this update stands"));
}

TEST_F(ShipView, WhileTheUploadRunsNoDraftMovesBack) {
    const int64_t id = approveSubtitle();
    loadAlpha();
    open();
    settle();
    auto* drafts = screen->findChild<ApprovedDraftRows*>();
    ASSERT_TRUE(drafts && drafts->rowCount() == 1);
    // With one draft the children are the card at 0 and its "Move back to draft" link at 1. The
    // link's state is read before the upload too, so that the change to disabled can be put down
    // to the run.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(drafts);
    ASSERT_TRUE(list && list->childCount() == 2) << "the card, then its link";
    EXPECT_FALSE(list->child(1)->state().disabled);

    // Held workers keep the upload from finishing until release(), which leaves time to look at
    // the disabled state. processEvents() delivers the pending updates meanwhile.
    holdWorkers();
    model().ship().upload();
    QCoreApplication::processEvents();
    EXPECT_FALSE(drafts->isEnabled());
    EXPECT_TRUE(list->child(1)->state().disabled);
    EXPECT_TRUE(list->child(1)
                    ->text(QAccessible::Description)
                    .endsWith("The upload to App Store Connect is still sending this app's drafts. Decide "
                              "once it has finished."))
        << "a screen reader hears why the link is out of reach";
    // Both ways in are tried while the run is held: the mouse, then the screen reader's press.
    // Their effect is checked only after release(), so a move that was merely queued would be
    // caught as well.
    QTest::mouseClick(drafts, Qt::LeftButton, {}, drafts->moveBackRect(0).center());
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    release();
    // The fake takes no edit: the run stops at its first step and the draft stays approved.
    settle();
    EXPECT_EQ(server->proposal(id)->status, "approved");
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Sent 0 of 1.")) << *model().message();
    // A stopped run has to unlock the list again. The same click that did nothing during the run
    // now moves the draft, so it was the run that blocked it and not the position.
    EXPECT_TRUE(drafts->isEnabled());
    QTest::mouseClick(drafts, Qt::LeftButton, {}, drafts->moveBackRect(0).center());
    settle();
    EXPECT_EQ(server->proposal(id)->status, "draft");
}

// The problem and note labels take the tone colours their rows name, not the darker text colours.
TEST_F(ShipView, ProblemAndNoteLabelsTakeTheToneColours) {
    loadAlpha();
    settle();
    // Works on a copy of the pricing context, or on an empty one if none was read, so the locked
    // purchase is added to what is already there.
    ASCContext context = model().pricing().context().value_or(ASCContext{});
    ASCPurchase locked;
    locked.id = "p9";
    locked.referenceName = "Coins";
    locked.queuedUnsent = true;
    context.purchases.push_back(locked);
    stage().setContext(context);
    // The draft and the locked purchase are joined by the id "p9". The note expected below names
    // the purchase by its reference name, "Coins", not by that id.
    PurchaseDraft approved;
    approved.id = 7;
    approved.appID = "a";
    approved.purchaseID = "p9";
    approved.status = "approved";
    stage().setPurchaseDrafts({approved});
    // Sets up the "The last upload didn't finish" note; the test looks only at the note's colour,
    // so any moment will do.
    stage().setStoppedUpload(SavedPricePlan::distantPast);
    open();
    auto* section = screen->findChild<ShotsSection*>();
    ASSERT_TRUE(section);
    QTest::mouseClick(&section->shipSwitch(), Qt::LeftButton);
    settle();
    // The error is set only after the switch click has settled, so that it isn't mixed with work
    // the click started.
    stage().setShotPlanError("The screenshot folder can't be read.");
    settle();
    // A missing label gives nullopt, which fails the comparison for that text instead of
    // dereferencing null. The first label with the text wins, visible or not.
    const auto colourOf = [this](const QString& text) -> std::optional<ColorToken> {
        for (const auto* label : screen->findChildren<ThemedLabel*>())
            if (label->text() == text) return label->colorToken();
        return std::nullopt;
    };
    EXPECT_EQ(colourOf("Fix before uploading"), ColorToken::bad);
    EXPECT_EQ(colourOf("Worth knowing"), ColorToken::okay);
    EXPECT_EQ(colourOf("Coins: translations can't go yet"), ColorToken::okay);
    EXPECT_EQ(colourOf("The last upload didn't finish"), ColorToken::okay);
    EXPECT_EQ(colourOf("The screenshot folder can't be read."), ColorToken::bad);
}

// A new language's version page goes up even before it has texts (its links and screenshots need
// it); the row says so, while agents keep the step's own title.
TEST(ShipRequestRows, NameAnAddedLanguageWithNoTextsYet) {
    // The locale is the step's only field, so there is no text to name in the title.
    UploadStep bare;
    bare.locale = "fr-FR";
    bare.kind = UploadStep::Kind::addLanguageVersionText;
    bare.method = "POST";
    bare.path = "/v1/appStoreVersionLocalizations";
    bare.fields = {{"locale", "fr-FR"}};
    // A copy that differs by one field, so the different titles below can come only from the
    // description.
    UploadStep texts = bare;
    texts.fields["description"] = "Plans.";
    RequestRows rows;
    rows.setSteps({&bare, &texts}, {0, 1});
    EXPECT_EQ(rows.title(0), "Add language: version page, no texts yet");
    EXPECT_EQ(rows.title(1), "Add language: description");
    // The step's own title ends after the colon when there are no texts. The "version page, no
    // texts yet" wording belongs to the row alone.
    EXPECT_EQ(bare.title(), "Add language: ");

    // A screen reader meets each painted request, and hears how far the run sent it.
    rows.resize(600, rows.sizeHint().height());
    // One step sent means that row 0 is done and row 1 is the one under way, hence "Sent" and
    // "Sending…" below.
    rows.setSentSteps(1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rows);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Name), "What Upload sends");
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "fr-FR, Add language: version page, no texts yet");
    EXPECT_EQ(list->child(0)->text(QAccessible::Description), "POST appStoreVersionLocalizations");
    EXPECT_EQ(list->child(0)->text(QAccessible::Value), "Sent");
    EXPECT_EQ(list->child(1)->text(QAccessible::Value), "Sending…");
}

// A request too long for its half of the row is one line cut at its end, its method kept in front.
TEST(ShipRequestRows, ALongRequestIsCutAtItsEnd) {
    UploadStep step;
    step.locale = "de-DE";
    step.kind = UploadStep::Kind::updateVersionText;
    step.method = "PATCH";
    // The 120 digits make the path far too long for a row 500 wide, and "-end" marks the tail: if
    // it were painted, the cut would be in the wrong place.
    step.path = "/v1/appStoreVersionLocalizations/" + std::string(120, '7') + "-end";
    step.fields = {{"description", "Pläne."}};
    RequestRows rows;
    rows.setSteps({&step}, {0});
    rows.resize(500, rows.sizeHint().height());
    // Finding the text by its method and the start of its path already shows that the front is
    // intact; the checks that follow are about the end.
    const PaintedTexts painted(rows);
    const PaintedTexts::Text* request =
        painted.containing(QStringLiteral("PATCH appStoreVersionLocalizations/"));
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->text.endsWith(QStringLiteral("…"))) << request->text.toStdString();
    EXPECT_FALSE(request->text.contains(QStringLiteral("-end")));
}

TEST(ShipSavedPlanRows, AScreenReaderHearsEachPlan) {
    SavedPricePlan plan;
    plan.productID = "coins";
    // The two keys are country codes, and their number gives the "2 countries" in the accessible
    // name.
    plan.chosen = {{"DEU", "p-de"}, {"FRA", "p-fr"}};
    SavedPlanRows rows;
    rows.setPlans({{"p1", plan}});
    rows.resize(600, rows.heightForWidth(600));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rows);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "Prices: coins, 2 countries");
    EXPECT_TRUE(list->child(0)->text(QAccessible::Description).startsWith("New prices from Pricing."));
}

// Each saved plan and each approved draft is a card of its own in the kit's look: corners of radius
// 8 and the page showing in the 16 between cards.
TEST(ShipPaintedCards, EachPlanAndDraftIsACardOfTheKitsShape) {
    SavedPricePlan coins;
    coins.productID = "coins";
    coins.chosen = {{"DEU", "p-de"}};
    SavedPricePlan gems = coins;
    gems.productID = "gems";
    Proposal draft;
    draft.id = 1;
    draft.locale = "fr-FR";
    draft.listing.subtitle = "Budget";
    // Painted in the background colour, so that gaps between cards and the area outside their
    // corners can be told from a card's surface.
    FilledArea page(ColorToken::background);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* plans = new SavedPlanRows(&page);
    plans->setPlans({{"p1", coins}, {"p2", gems}});
    column->addWidget(plans);
    auto* drafts = new ApprovedDraftRows(&page);
    drafts->setDrafts({{draft, std::nullopt}});
    column->addWidget(drafts);
    page.resize(600, 500);
    page.show();
    // Lets the layout place both widgets before their rectangles are read and the page is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = page.grab().toImage();
    const QColor surface = Theme::color(ColorToken::surface);
    const QColor backdrop = Theme::color(ColorToken::background);
    // The picture is of the whole page, so a point inside a child widget is first mapped to page
    // coordinates.
    const auto at = [&](QWidget* in, QPoint point) { return QColor(shot.pixel(in->mapTo(&page, point))); };
    const QRect first = plans->paintedItem(0).rect;
    const QRect second = plans->paintedItem(1).rect;
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a card ending at
    // row 99 and the next starting at 116 leave rows 100 to 115, which is 16.
    EXPECT_EQ(second.top() - first.bottom() - 1, 16);
    // The gap runs from bottom + 1 to bottom + 16, so + 8 falls in its middle, clear of both
    // borders.
    EXPECT_EQ(at(plans, {first.center().x(), first.bottom() + 8}), backdrop) << "the page between two plans";
    // Inside a corner of radius 8; a larger radius leaves this pixel on the border.
    EXPECT_EQ(at(plans, first.topLeft() + QPoint(3, 3)), surface);
    // With radius 8 the arc's centre is at (8, 8). The centre of pixel (3, 3) is 4.5 away on each
    // axis, about 6.4 in all, so it lies inside the border. Pixel (0, 0) is 7.5 away on each axis,
    // about 10.6, and so lies outside the card.
    EXPECT_EQ(at(plans, second.topLeft() + QPoint(3, 3)), surface);
    EXPECT_EQ(at(drafts, {3, 3}), surface);
    EXPECT_NE(at(drafts, {0, 0}), surface) << "outside the rounded corner";
}

// Pixels of a strip of the widget, to tell whether something was painted there.
QImage shipStrip(QWidget& widget, const QRect& strip) {
    // Each call paints the widget afresh, so two strips taken around a key press can be compared
    // pixel by pixel.
    return widget.grab(strip).toImage();
}

TEST_F(ShipView, TheKeyboardAndScreenReadersReachEachMoveBackLink) {
    ListingText main;
    main.locale = "en-US";
    main.subtitle = "Budget";
    ListingText french;
    french.locale = "fr-FR";
    french.subtitle = "Budget FR";
    const int64_t mainID = server->addProposal("a", main, "Better.", {}, "agent").id;
    const int64_t frenchID = server->addProposal("a", french, "Better.", {}, "agent").id;
    server->decideProposal(mainID, "approved");
    server->decideProposal(frenchID, "approved");
    loadAlpha();
    open();
    settle();
    auto* drafts = screen->findChild<ApprovedDraftRows*>();
    ASSERT_TRUE(drafts && drafts->rowCount() == 2);
    // Keyboard focus is given only in an active window, so without this the hasFocus() checks
    // below could fail.
    screen->activateWindow();
    settle();

    drafts->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(drafts->hasFocus());
    EXPECT_EQ(drafts->focusedAction(), 0);
    // The ring sits just left of the focused link only.
    const QRect firstRing(drafts->moveBackRect(0).left() - 6, drafts->moveBackRect(0).top(), 5,
                          drafts->moveBackRect(0).height());
    // The strip covers left - 6 to left - 2 and stops short of the link, so a difference there
    // comes from the ring and not from the link's own text.
    const QImage ringed = shipStrip(*drafts, firstRing);
    QTest::keyClick(drafts, Qt::Key_Down);
    EXPECT_EQ(drafts->focusedAction(), 1) << "Down steps to the next draft's link";
    EXPECT_TRUE(shipStrip(*drafts, firstRing) != ringed) << "the first link's ring went with the focus";
    QTest::keyClick(drafts, Qt::Key_Up);
    EXPECT_EQ(drafts->focusedAction(), 0);
    // Moves to the second link first, so that Shift+Tab is tried from a link that isn't the first.
    // A list with one stop per link would only step back to the first one.
    QTest::keyClick(drafts, Qt::Key_Down);
    QTest::keyClick(drafts, Qt::Key_Backtab);
    EXPECT_FALSE(drafts->hasFocus()) << "the links are one Tab stop: Shift+Tab leaves from any of them";
    drafts->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(drafts->focusedAction(), 1) << "coming back lands on the link it left";

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(drafts);
    ASSERT_TRUE(list);
    // Each card is read before its link: its language, locale and pill, and what it changes; it
    // heads its link's row, so the links are heard apart.
    ASSERT_EQ(list->childCount(), 4);
    // Draft i has its card at child 2i and its link at 2i + 1, so the French draft in row 1 is
    // children 2 and 3.
    QAccessibleInterface* card = list->child(2);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->role(), QAccessible::RowHeader);
    ASSERT_TRUE(list->tableInterface());
    // The table's cells are the links, one row per draft; the card is reached as the row's header,
    // not as a cell.
    EXPECT_EQ(list->tableInterface()->cellAt(1, 0), list->child(3));
    EXPECT_EQ(list->child(3)->tableCellInterface()->rowHeaderCells(), QList<QAccessibleInterface*>{card});
    EXPECT_EQ(card->text(QAccessible::Name), "French, fr-FR, Update");
    EXPECT_TRUE(card->text(QAccessible::Description).startsWith("Subtitle: "))
        << card->text(QAccessible::Description).toStdString();
    QAccessibleInterface* link = list->child(3);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->role(), QAccessible::Button);
    EXPECT_EQ(link->text(QAccessible::Name), "Move back to draft");
    EXPECT_TRUE(link->text(QAccessible::Description).contains("fr-FR"));
    EXPECT_EQ(list->focusChild(), link);
    EXPECT_EQ(list->indexOfChild(link), 3);

    // The focus is still on the second link, so Return acts on the French draft and must leave the
    // English one approved.
    QTest::keyClick(drafts, Qt::Key_Return);
    settle();
    EXPECT_EQ(server->proposal(frenchID)->status, "draft");
    EXPECT_EQ(server->proposal(mainID)->status, "approved");
    ASSERT_EQ(drafts->rowCount(), 1);
    EXPECT_EQ(list->childCount(), 2);
    // The interface is asked after its row is gone, so it has to stay callable and report itself
    // invalid rather than disappear at once.
    EXPECT_FALSE(link->isValid()) << "the second link went with its draft";
    // Child 1 is now the English draft's link, the remaining pair having the indexes 0 and 1.
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(server->proposal(mainID)->status, "draft") << "a screen reader's press moves it back too";
}

TEST_F(ShipView, ReadinessRowsAreButtonsTheKeyboardReaches) {
    loadAlpha();
    open();
    auto rows = screen->findChildren<ReadinessRow*>();
    // The Tab check below moves from rows[0] to rows[1], so fewer than two rows must stop the test
    // here.
    ASSERT_GE(rows.size(), 2);
    screen->activateWindow();
    settle();
    rows[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(rows[0]->hasFocus());
    QTest::keyClick(rows[0], Qt::Key_Tab);
    EXPECT_TRUE(rows[1]->hasFocus());
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(readinessRow("Prices"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::Button);
    EXPECT_EQ(row->text(QAccessible::Name), "Prices");
    readinessRow("Prices")->setFocus(Qt::TabFocusReason);
    // Key_Enter is the keypad's key and distinct from Key_Return, which the draft links are tested
    // with.
    QTest::keyClick(readinessRow("Prices"), Qt::Key_Enter);
    EXPECT_EQ(model().step(), Step::pricing);
}

TEST_F(ShipView, TheUploadRunsProgressShowsOnTheRequestRowsOfThePlanItSends) {
    // A subtitle and a keywords change: one request to each of the language's two records.
    ListingText main;
    main.locale = "en-US";
    main.subtitle = "Budget";
    main.keywords = "plan,save";
    server->decideProposal(server->addProposal("a", main, "Better.", {}, "agent").id, "approved");
    loadAlpha();
    open();
    settle();
    auto* requests = screen->findChild<RequestRows*>();
    ASSERT_TRUE(requests && requests->rowCount() == 2);
    // The total is taken from the real plan, because progress reaches the rows only when its total
    // matches the plan on show.
    const size_t total = model().ship().uploadPlans()->text->steps.size();
    using P = RequestRows::Progress;
    // The cases run in this order on one screen, so each also tests the change from the one
    // before. A total one too high must clear the rows back to waiting, even though the case
    // before had marked the first as sent.
    const struct {
        std::optional<UploadProgress> progress;
        P first, second;
    } cases[] = {
        {std::nullopt, P::waiting, P::waiting},
        {UploadProgress{0, total, {}}, P::sending, P::waiting},
        {UploadProgress{1, total, {}}, P::sent, P::sending},
        {UploadProgress{1, total + 1, {}}, P::waiting, P::waiting}, // another plan than the one shown
        {std::nullopt, P::waiting, P::waiting},
    };
    for (const auto& [progress, first, second] : cases) {
        stage().setUploadProgress(progress);
        settle();
        // The number printed on failure is the count sent; 99 stands for the cases without
        // progress, as the real counts here are 0 and 1.
        EXPECT_EQ(requests->progress(0), first) << (progress ? progress->done : 99);
        EXPECT_EQ(requests->progress(1), second) << (progress ? progress->done : 99);
    }
}

// For a price step the locale argument carries a country code such as "DEU", which is also stored
// as the country field. All price steps share one product, so they can fall into one group.
UploadStep sendsStep(const std::string& locale, const std::string& path, bool price = false) {
    UploadStep step;
    step.locale = locale;
    step.method = price ? "POST" : "PATCH";
    step.path = path;
    if (price) {
        step.fields["country"] = locale;
        step.product = "pro.yearly";
    }
    return step;
}

TEST(UploadSends, PriceGroupsCountWhatWentOutAndStayWhileTheirPlanIsUnchanged) {
    // Prices sit at positions 1, 3 and 4, between the text changes at 0 and 2. The mix tests that
    // progress is counted by place in the whole plan and not by place in a group.
    const std::vector<UploadStep> steps{
        sendsStep("en-US", "/v1/appInfoLocalizations/1"),
        sendsStep("DEU", "/v1/subscriptionPrices", true),
        sendsStep("fr-FR", "/v1/appStoreVersionLocalizations/2"),
        sendsStep("AUT", "/v1/subscriptionPrices", true),
        sendsStep("FRA", "/v1/subscriptionPrices", true),
    };
    UploadSendsBlock block;
    block.showPlan(steps, {});
    auto* group = block.findChild<Disclosure*>();
    ASSERT_TRUE(group);
    EXPECT_EQ(block.priceGroupCount(0), "3 × POST subscriptionPrices");

    // Three sent steps are positions 0, 1 and 2: both text requests but only the first price,
    // hence "1 of 3 sent".
    block.showSentSteps(3);
    EXPECT_EQ(block.priceGroupCount(0), "1 of 3 sent");
    EXPECT_EQ(block.requests().progress(0), RequestRows::Progress::sent);
    EXPECT_EQ(block.requests().progress(1), RequestRows::Progress::sent) << "the plan's third step";

    block.showPlan(steps, {});
    // The same object must come back: a group rebuilt on every replan would be a new Disclosure.
    EXPECT_EQ(block.findChild<Disclosure*>(), group) << "an unchanged group is kept";
    EXPECT_EQ(block.priceGroupCount(0), "1 of 3 sent") << "a replan keeps the run's progress";
    block.showSentSteps(std::nullopt);
    EXPECT_EQ(block.priceGroupCount(0), "3 × POST subscriptionPrices");
}

TEST_F(ShipView, TheScreenshotSwitchIsStoredForTheAppAndLeavesTheExplanation) {
    loadAlpha();
    open();
    const QString explanation =
        "Switch on to upload the finished screenshots too. Each language's set replaces "
        "what's on the version now.";
    EXPECT_TRUE(texts().contains(explanation));
    auto* section = screen->findChild<ShotsSection*>();
    ASSERT_TRUE(section);
    QTest::mouseClick(&section->shipSwitch(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(model().ship().shipScreenshots());
    EXPECT_EQ(server->appSetting("a", "shipScreenshots"), "1");
    EXPECT_TRUE(section->shipSwitch().isChecked());
    EXPECT_FALSE(texts().contains(explanation));

    QTest::mouseClick(&section->shipSwitch(), Qt::LeftButton);
    settle();
    // Switching off removes the stored value instead of writing a "0", so the setting reads as
    // absent.
    EXPECT_FALSE(server->appSetting("a", "shipScreenshots"));
    EXPECT_TRUE(texts().contains(explanation));
}

TEST_F(ShipView, ANewVersionTakesOnlyANumberInTheAcceptedForm) {
    connect();
    // Both the app info and the version are on sale, so nothing is editable, which is what brings
    // up the card for a new version. loadAlpha() won't do here, since its listing has an editable
    // version.
    api.document(
        "/v1/apps/9001/appInfos",
        {{"data", {FakeAppStoreConnect::resource("appInfos", "info1", {{"state", "READY_FOR_SALE"}})}}});
    api.document(
        "/v1/apps/9001/appStoreVersions",
        {{"data",
          {FakeAppStoreConnect::resource(
              "appStoreVersions", "v1",
              {{"versionString", "1.4"}, {"appStoreState", "READY_FOR_SALE"}, {"platform", "IOS"}})}}});
    // Both lists of localizations are empty: this test needs only the version and its number, not
    // its texts.
    api.list("/v1/appInfos/info1/appInfoLocalizations", {}, 50);
    api.list("/v1/appStoreVersions/v1/appStoreVersionLocalizations", {}, 50);
    select();
    open();
    auto* card = screen->findChild<NewVersionCard*>();
    ASSERT_TRUE(card && card->isVisibleTo(screen.get()));
    EXPECT_TRUE(texts().contains("Not in this upload yet"));
    // The live version is 1.4, and the suggestion raises its last part by one.
    EXPECT_EQ(card->versionField().text(), "1.5") << "filled with the next version";
    // In turn: an empty part, a letter, four parts, a trailing dot and nothing at all. Each must
    // turn the button off.
    for (const char* refused : {"2..1", "2.a", "1.2.3.4", "2.", ""}) {
        card->versionField().setText(refused);
        EXPECT_FALSE(card->createButton().isEnabled()) << refused;
    }
    card->versionField().setText("2.0");
    EXPECT_TRUE(card->createButton().isEnabled());
    EXPECT_EQ(card->createButton().text(), "Create version 2.0");

    // A typed number survives a reread of the listing, and so does a field cleared to type.
    model().loadListing();
    settle();
    EXPECT_EQ(card->versionField().text(), "2.0");
    card->versionField().clear();
    // Setting the busy text and clearing it again makes the model report changes without touching
    // the listing, so the refresh could refill the empty field with 1.5 if it ignored the
    // clearing.
    stage().setBusy("Reading builds");
    stage().setBusy(std::nullopt);
    settle(); // the screen refreshes on a later turn
    EXPECT_EQ(card->versionField().text(), "");
}

TEST_F(ShipView, MovingAnApprovedDraftBackStoresDraftAndReportsAFailedWrite) {
    const int64_t id = approveSubtitle();
    loadAlpha();
    // Calls the model directly with no screen open, so the stored status and the message are
    // tested apart from the link.
    model().moveBackToDraft(*server->proposal(id));
    settle();
    EXPECT_EQ(server->proposal(id)->status, "draft");
    EXPECT_FALSE(model().message());

    // Without its table the next write to the proposals must fail, which is how the error path is
    // reached.
    exec("DROP TABLE proposals");
    // The draft is taken from the model's own list, because server->proposal() would have to read
    // the table just dropped.
    model().moveBackToDraft(model().keywords().proposals().front());
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't move the draft back. ")) << *model().message();
}

// Titles the preview lets wrap take more lines where the card is narrow rather than being cut: a
// request's title, a saved plan's, an approved draft's language.
TEST(ShipPreviewRows, LongTitlesWrapWhereTheCardIsNarrow) {
    UploadStep step;
    step.locale = "fr-FR";
    step.kind = UploadStep::Kind::addLanguageVersionText;
    step.method = "POST";
    step.path = "/v1/appStoreVersionLocalizations";
    step.fields = {{"locale", "fr-FR"}};
    RequestRows requests;
    requests.setSteps({&step}, {0});
    // At 900 the title fits on one line, so the height is exactly one row. This fixes the baseline
    // for the narrow case.
    EXPECT_EQ(requests.heightForWidth(900), RequestRows::rowHeight);
    EXPECT_GT(requests.heightForWidth(300), RequestRows::rowHeight) << "the title takes more lines";

    // Builds fresh rows for every measurement, so no height is carried over from an earlier width
    // or name.
    const auto planHeight = [](const std::string& product, int width) {
        SavedPricePlan plan;
        plan.productID = product;
        SavedPlanRows plans;
        plans.setPlans({{"p1", plan}});
        return plans.heightForWidth(width);
    };
    const std::string longName = "Lifetime unlock of every premium feature";
    // Long and short names are compared at the same width, so the rest of the card cancels out and
    // only the title's lines can make a difference: none at 1200, some at 300.
    EXPECT_EQ(planHeight(longName, 1200), planHeight("Coins", 1200));
    EXPECT_GT(planHeight(longName, 300), planHeight("Coins", 300));

    // The locale is the only thing set, and the title is the language name made from it, so "fr"
    // gives a short title and "en-US" a long one.
    const auto draftHeight = [](const std::string& locale, int width) {
        ApprovedDraftRows::Draft draft;
        draft.proposal.locale = locale;
        ApprovedDraftRows drafts;
        drafts.setDrafts({draft});
        return drafts.heightForWidth(width);
    };
    EXPECT_EQ(draftHeight("en-US", 900), draftHeight("fr", 900));
    EXPECT_GT(draftHeight("en-US", 230), draftHeight("fr", 230)) << "English (United States) wraps";
}

} // namespace
} // namespace lumo::testing
