/*
 * Checks the account settings through their widgets, with a fake Vantor service answering the
 * requests. A test first prepares the store and the service's answers, signs in if it needs a
 * session, and then opens the tab; after each action it lets the work settle before reading
 * labels, colours and visibility. Answers have to be in place before the action that asks for
 * them. The held motion and the appearance override are shared beyond one test, so they are reset
 * after each one. The comparison table is also tested alone, from a report built by hand.
 */
#include "CallbackBrowser.h"
#include "ModelFixture.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Switch.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/settings/AccountSettingsTab.h"
#include "app/ui/settings/SettingsWindow.h"
#include "app/ui/settings/SyncSummaryLine.h"
#include "app/ui/settings/VantorSyncSection.h"
#include "app/ui/settings/VerifyTable.h"
#include "fakes/FakeVantorService.h"
#include "store/LumoStore.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace lumo::testing {
namespace {

constexpr const char* accountTabAppleTokenPath = "/v1/member/lumo/apple-token";

// The settings window is built by the first call of tab() and not in the constructor, so a test
// can add apps, save settings or sign in beforehand and see how the tab opens on that state.
class AccountSettings : public ModelFixture {
protected:
    AccountSettings() {
        // Both entries lead to the one fake service, so its answers and its workspace are shared
        // whichever entry is used.
        servers = {service.baseURL(), service.baseURL()};
        service.enableSync();
        // Products and the ads key get empty but well-formed answers, so tests that aren't about
        // them needn't set them up.
        service.server().on("GET", "/v1/products",
                            FakeResponse::json({{"products", nlohmann::json::array()}}));
        service.server().on("GET", "/v1/member/lumo/apple-ads-key",
                            FakeResponse::json(nlohmann::json::object()));
        Motion::setHeld(true);
    }
    // The order matters. The window works on the model, so it goes first. The service belongs to
    // this class and is destroyed before the ModelFixture base, so the model is closed here while
    // the service still exists.
    void TearDown() override {
        window_.reset();
        closeModel();
        Motion::setHeld(false);
        Appearance::shared().setOverride(std::nullopt);
    }

    // Later calls return the tab of the same window without settling again, so a test calls
    // shown() after an action. The reference lasts until window_ is reset.
    AccountSettingsTab& tab() {
        if (!window_) {
            window_ = std::make_unique<SettingsWindow>(model());
            window_->showTab(SettingsTab::account);
            window_->show();
            settle();
        }
        return *window_->findChild<AccountSettingsTab*>();
    }
    // The service must be ready to accept the sign-in and answer the exchange before signIn()
    // starts. The browser is handed to the model through a function that reads the fixture's
    // field, so the field is filled first.
    void signIn() {
        service.enableSignIn();
        service.answerExchange(service.sessionPayload());
        browser = std::make_shared<CallbackBrowser>(service);
        model().vantor().browser = [this] { return browser; };
        model().vantor().signIn();
        settle();
        ASSERT_TRUE(model().vantor().session());
    }
    // Runs the event loop once more after the work has settled, so that updates still pending for
    // the widgets are handled before they are read.
    void shown() {
        settle();
        QCoreApplication::processEvents();
    }
    // Asks whether the widget would show if its window did, so the answer depends on the widget
    // and the parents between them, not on the window being on screen.
    static bool visible(QWidget& widget) { return widget.isVisibleTo(widget.window()); }

    // The tab at rest, in light and in dark, in the build folder for anyone to look at.
    void picture(const std::string& name, bool scrolledDown = false) {
        if (scrolledDown)
            for (QScrollArea* scroll : window_->findChildren<QScrollArea*>())
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        for (const bool dark : {false, true}) {
            Appearance::shared().setOverride(dark);
            // The new appearance has to reach the widgets before the grab, or the picture could
            // still show the previous one. Each call leaves two files, such as
            // settings-account-signed-in-light.png and settings-account-signed-in-dark.png.
            QCoreApplication::processEvents();
            window_->grab().save(QString::fromStdString(std::string(LUMO_BUILD_DIR "/") + name +
                                                        (dark ? "-dark" : "-light") + ".png"));
        }
        Appearance::shared().setOverride(std::nullopt);
    }

    FakeVantorService service;
    std::shared_ptr<CallbackBrowser> browser;
    std::unique_ptr<SettingsWindow> window_;
};

// Neither a session nor a vendor number is set up, so this is the tab as it first appears: the
// sign-in is offered, while the controls that need a workspace stay hidden.
TEST_F(AccountSettings, SignedOutWithoutAKey) {
    tab();
    shown();
    EXPECT_TRUE(visible(tab().signInButton()));
    EXPECT_FALSE(visible(tab().signOutButton()));
    EXPECT_FALSE(tab().ascConnectedMark());
    EXPECT_EQ(tab().ascTitle().text(), "Needs a Vantor sign-in");
    EXPECT_EQ(tab().ascDetail().text(), "Lumo reads your apps and listings through your Vantor workspace.");
    EXPECT_FALSE(visible(tab().checkAgainButton()));
    EXPECT_FALSE(visible(tab().settingsLink()));
    EXPECT_FALSE(visible(tab().syncSection()));
    EXPECT_EQ(tab().vendorNumber().text(), "Not set");
    EXPECT_EQ(tab().vendorNumber().colorToken(), ColorToken::secondaryText);
    picture("settings-account-signed-out");
}

// Follows one session from sign-in to sign-out, each stage building on the one before: copy off,
// copy on, a comparison that differs, then signed out.
TEST_F(AccountSettings, SignedInWithoutAWorkspaceKeyAndTheCopySwitchedOn) {
    // Set before signing in, so the first request for a token already meets the 404. The tab shows
    // its own sentence, "Your Vantor workspace has…", and not the service's wording.
    service.server().on(
        "POST", accountTabAppleTokenPath,
        FakeResponse::json({{"error", "Your workspace has no App Store Connect key yet."}}, 404));
    // The single app gives the first sync something to send and keeps the restore button hidden,
    // since that is offered for an empty store.
    addApp("a", "Alpha");
    model().reloadApps();
    signIn();
    tab();
    shown();
    EXPECT_FALSE(visible(tab().signInButton()));
    EXPECT_EQ(tab().workspaceName().text(), "Acme Studio");
    EXPECT_EQ(tab().ascTitle().text(), "No key in Vantor yet");
    EXPECT_TRUE(tab().ascDetail().text().contains("Your Vantor workspace has no App Store Connect key yet."));
    EXPECT_TRUE(visible(tab().checkAgainButton()));
    EXPECT_TRUE(visible(tab().settingsLink()));
    EXPECT_EQ(tab().settingsLink().font(), Theme::font(TextStyle::body));

    // Switched off: the summary says so, "Sync now" waits for the switch, and the sign-in's sentence
    // stands in both sections.
    VantorSyncSection& section = tab().syncSection();
    ASSERT_TRUE(visible(section));
    // Opened so that the checks on the section's controls depend on their own state and not on the
    // details being folded away.
    section.details().setExpanded(true, false);
    EXPECT_EQ(section.summary().text().text(), "Off \u00b7 nothing is sent");
    // Compared with a fresh dot of the same tone, so the test holds even if the theme's colours
    // change.
    EXPECT_EQ(section.summary().dot().fill(), StatusDot(Tone::none).fill());
    EXPECT_FALSE(section.syncButton().isEnabled());
    EXPECT_TRUE(section.compareButton().isEnabled());
    EXPECT_FALSE(visible(section.restoreButton())); // the store has an app
    EXPECT_TRUE(visible(tab().vantorStatus()));
    EXPECT_EQ(tab().vantorStatus().text(), "Signed in to Acme Studio.");

    // Switched on: it syncs at once, and the sentence moves to the history section alone.
    QTest::mouseClick(&section.copySwitch(), Qt::LeftButton);
    shown();
    EXPECT_TRUE(model().vantor().enabled());
    EXPECT_EQ(section.status().text(), "Sent 1 change.");
    EXPECT_FALSE(visible(tab().vantorStatus()));
    EXPECT_TRUE(section.summary().text().text().startsWith("Synced "))
        << section.summary().text().text().toStdString();
    EXPECT_TRUE(section.syncButton().isEnabled());

    // A comparison that finds a record only in the workspace and a type the service did not report.
    auto other = service.workspace().records()["app"]["a"];
    service.workspace().put("app", "z", other);
    QTest::mouseClick(&section.compareButton(), Qt::LeftButton);
    shown();
    EXPECT_EQ(section.status().text(), "Vantor differs from this computer.");
    EXPECT_EQ(section.status().colorToken(), ColorToken::bad);
    ASSERT_TRUE(visible(section.verifyTable()));
    EXPECT_TRUE(visible(section.verifyTable().onlyInVantor()));
    EXPECT_EQ(section.verifyTable().onlyInVantor().text(),
              "1 record(s) are only in Vantor; Lumo leaves them alone.");
    const QList<QWidget*> rows = section.verifyTable().rows();
    ASSERT_GE(rows.size(), 1);
    // The order of the rows isn't fixed here, so it is enough that one of them carries the warning
    // mark.
    bool warned = false;
    for (QWidget* row : rows)
        for (const auto* mark : row->findChildren<SymbolView*>())
            warned = warned || mark->name() == "exclamationmark.triangle.fill";
    EXPECT_TRUE(warned);
    // A screen reader hears each row as one line, whether the type matches first.
    QStringList heard;
    for (QWidget* row : rows)
        heard << QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name);
    // The rows are joined by line breaks, so (^|\n) ties the match to the start of a row and
    // proves that the verdict is read first. A row such as "Differs, app, 1 here, " followed by
    // more text would match.
    EXPECT_TRUE(heard.join("\n").contains(QRegularExpression("(^|\n)Differs, [a-z ]+, \\d+ here, ")))
        << heard.join("\n").toStdString();
    picture("settings-account-signed-in");
    picture("settings-account-comparison", true);

    // Signing out brings the sign-in row back with its sentence.
    QTest::mouseClick(&tab().signOutButton(), Qt::LeftButton);
    shown();
    EXPECT_TRUE(visible(tab().signInButton()));
    // The section is hidden and not destroyed on sign-out: the reference taken after the sign-in
    // is still used here.
    EXPECT_FALSE(visible(section));
    EXPECT_EQ(tab().vantorStatus().text(), "Signed out. Your data on this computer is unchanged.");
}

// With the copy switched off, a failure stands in the Vantor section too, in the bad colour.
TEST_F(AccountSettings, AFailureInTheVantorSectionTakesTheBadColour) {
    addApp("a", "Alpha");
    model().reloadApps();
    signIn();
    tab();
    shown();
    VantorSyncSection& section = tab().syncSection();
    section.details().setExpanded(true, false);
    // Put in place after the sign-in and the first display have settled, so it is the comparison
    // that meets the error. The copy was never switched on, which is why the sentence is expected
    // in the Vantor section.
    service.server().on("GET", FakeSyncWorkspace::manifestPath,
                        FakeResponse::json({{"error", "The workspace is resting."}}, 500));
    QTest::mouseClick(&section.compareButton(), Qt::LeftButton);
    shown();
    // Checked before the colour, so a comparison that didn't fail at all is told apart from a
    // failure shown in the wrong colour; the status text is printed to help.
    ASSERT_TRUE(model().vantor().failed()) << tab().vantorStatus().text().toStdString();
    ASSERT_TRUE(visible(tab().vantorStatus()));
    EXPECT_EQ(tab().vantorStatus().colorToken(), ColorToken::bad);
}

// Takes the number through its three cases: one already stored, one replaced and one removed.
// Return ends each edit and closes the editor.
TEST_F(AccountSettings, TheVendorNumberIsSavedTrimmedWithReturn) {
    model().saveVendorNumber("8000");
    tab();
    shown();
    EXPECT_EQ(tab().vendorNumber().text(), "8000");
    QTest::mouseClick(&tab().changeVendorButton(), Qt::LeftButton);
    ASSERT_TRUE(visible(tab().vendorEditor()));
    EXPECT_EQ(tab().vendorEditor().text(), "8000");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&tab().vendorEditor())->text(QAccessible::Name),
              "Sales vendor number");
    // Two spaces in front and a tab and a space behind are dropped, so both the store and the
    // label get "8123".
    tab().vendorEditor().setText("  8123\t ");
    QTest::keyClick(&tab().vendorEditor(), Qt::Key_Return);
    shown();
    EXPECT_FALSE(visible(tab().vendorEditor()));
    EXPECT_EQ(server->setting("vendorNumber"), "8123");
    EXPECT_EQ(tab().vendorNumber().text(), "8123");
    EXPECT_EQ(tab().vendorNumber().colorToken(), ColorToken::text);

    QTest::mouseClick(&tab().changeVendorButton(), Qt::LeftButton);
    tab().vendorEditor().clear();
    // Return on an empty field removes the setting instead of storing an empty text, and the label
    // goes back to "Not set".
    QTest::keyClick(&tab().vendorEditor(), Qt::Key_Return);
    shown();
    EXPECT_FALSE(server->setting("vendorNumber"));
    EXPECT_EQ(tab().vendorNumber().text(), "Not set");
}

// No app is added here, in contrast to the signed-in test above, where one app is enough to hide
// the button.
TEST_F(AccountSettings, AnEmptyStoreOffersTheRestore) {
    signIn();
    tab();
    shown();
    tab().syncSection().details().setExpanded(true, false);
    EXPECT_TRUE(visible(tab().syncSection().restoreButton()));
}

// The comparison is a plain column of caption rows 2 apart: the mark, the type in a 120-wide frame,
// the counts in digits of equal width; a type with equal counts but another digest still warns.
TEST(SyncVerifyTable, CaptionRowsWithTheTypeInItsFrameAndCountsInEqualDigits) {
    SyncVerifyReport report;
    // One kind for each outcome: price_change agrees in full, keyword has 12 on both sides but
    // digests "a" and "b", and release has no answer from the service. Only the first earns the
    // check mark.
    report.kinds = {{"price_change", {3, 0, "x"}, KindManifest{3, 0, "x"}},
                    {"keyword", {12, 1, "a"}, KindManifest{12, 1, "b"}},
                    {"release", {4, 0, "r"}, std::nullopt}};
    VerifyTable table;
    table.setReport(report);
    table.resize(500, 200);
    table.show();
    QCoreApplication::processEvents();
    const QList<QWidget*> rows = table.rows();
    ASSERT_EQ(rows.size(), 3);
    // QRect's bottom() is the last row of pixels inside the widget, hence the extra 1. With a
    // first row at 0 and 16 high, bottom() is 15; a second row at 18 gives 18 - 15 - 1 = 2.
    EXPECT_EQ(rows[1]->y() - rows[0]->geometry().bottom() - 1, 2);
    const QStringList marks = {"checkmark.circle.fill", "exclamationmark.triangle.fill",
                               "exclamationmark.triangle.fill"};
    for (int index = 0; index < rows.size(); ++index) {
        const auto* mark = rows[index]->findChild<SymbolView*>();
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->name(), marks[index]);
        // The labels are read by position: the type, the count here, then the count in Vantor. The
        // exact number is asserted first because the checks below index into the list.
        const auto labels = rows[index]->findChildren<ThemedLabel*>();
        ASSERT_EQ(labels.size(), 3);
        EXPECT_EQ(labels[0]->width(), 120);
        for (const ThemedLabel* label : labels)
            EXPECT_EQ(label->font().pixelSize(), Theme::font(TextStyle::caption).pixelSize());
        for (const ThemedLabel* label : {labels[1], labels[2]})
            EXPECT_EQ(label->font().families(), Theme::tabularFont(TextStyle::caption).families());
        EXPECT_EQ(labels[2]->colorToken(), ColorToken::secondaryText);
    }
    // Collects a row's label texts in order, so that a whole row can be compared at once.
    const auto texts = [](QWidget* row) {
        QStringList shown;
        for (const ThemedLabel* label : row->findChildren<ThemedLabel*>())
            shown << label->text();
        return shown;
    };
    // The underscore of price_change is shown as a space. A kind that the service didn't report
    // gets a dash instead of a count, so it can't be mistaken for zero, and a tooltip gives the
    // reason.
    EXPECT_EQ(texts(rows[0]), (QStringList{"price change", "3 here", "\u00b7 3 in Vantor"}));
    EXPECT_EQ(texts(rows[2]), (QStringList{"release", "4 here", "\u00b7 \u2014 in Vantor"}));
    EXPECT_EQ(rows[2]->findChildren<ThemedLabel*>()[2]->toolTip(), "Vantor didn't report this kind");
    EXPECT_TRUE(rows[0]->findChildren<ThemedLabel*>()[2]->toolTip().isEmpty());
    EXPECT_FALSE(table.onlyInVantor().isVisibleTo(&table)) << "no keys only in Vantor";
}

} // namespace
} // namespace lumo::testing
