/*
 * Builds the account page once and afterwards only rewrites it: the section builders create the
 * rows and store the widgets that change, and refresh() sets their text, colour and visibility
 * from the model. Changes arrive in two ways, through ModelRefresh for the listed AppModel fields
 * and through queueRefresh() for VantorSync, and both end in refresh(). The buttons for signing
 * in, signing out and checking again call the model and leave the widgets to a later refresh. The
 * vendor number's row is different, as it switches between a label and an editor by itself.
 */
#include "app/ui/settings/AccountSettingsTab.h"

#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/settings/AccountTexts.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CheckDot.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/desktop/DesktopActions.h"
#include "app/ui/settings/FormSection.h"
#include "app/ui/settings/VantorSyncSection.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace lumo {

namespace {

QHBoxLayout* accountRowLayout(QWidget* row, int spacing) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Collects what the App Store Connect texts depend on: whether there is a session, whether asc()
// gives a connection, the problem and the source. The values fill Connection by position, so their
// order here must follow the order of its fields.
AccountTexts::Connection connectionOf(AppModel& model) {
    return {model.vantor().session().has_value(), model.connections().asc() != nullptr, model.connections().appleProblem(), model.connections().ascSource()};
}

} // namespace

// The widget pointers have no value until the section builders set them, and refresh() writes
// through most of them, so its first call comes after the whole page is built.
AccountSettingsTab::AccountSettingsTab(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the focus to scroll; a screen reader hears which tab's page it is.
    scroll->setAccessibleName(tr("Account"));
    outer->addWidget(scroll);
    auto* form = new QWidget(scroll);
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(20);
    // The two builders create their sections under the tab, and adding them to this layout moves
    // them under the scrolled form. The order of the calls is the order on the page.
    sections->addWidget(vantorSection());
    sections->addWidget(ascSection());
    sync_ = new VantorSyncSection(model_, form);
    sections->addWidget(sync_);
    sections->addStretch(1);
    scroll->setWidget(form);

    new ModelRefresh(
        model_, {AppModel::Field::asc, AppModel::Field::ascSource, AppModel::Field::appleProblem,
                 AppModel::Field::vendorNumber, AppModel::Field::apps},
        [this] { refresh(); }, this);
    connect(&model_.vantor(), &VantorSync::changed, this, &AccountSettingsTab::queueRefresh);
    refresh();
}

// Creates both the signed-out and the signed-in row for good; refresh() shows one of them
// depending on the session, with the status line below.
QWidget* AccountSettingsTab::vantorSection() {
    auto* section = new FormSection(tr("Vantor"), this);
    // One row, so that no hairline is left between rows that come and go.
    auto* account = new QWidget(section);
    auto* rows = new QVBoxLayout(account);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    signInRow_ = signInRow(account);
    rows->addWidget(signInRow_);
    signedInRow_ = signedInRow(account);
    rows->addWidget(signedInRow_);
    status_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), account);
    status_->setWordWrap(true);
    rows->addWidget(status_);
    section->addRow(account);
    return section;
}

QWidget* AccountSettingsTab::signInRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    QHBoxLayout* layout = accountRowLayout(row, 8);
    layout->addWidget(new ThemedLabel(tr("Lumo works through your Vantor workspace."), ColorToken::secondaryText,
                                      Theme::font(TextStyle::body), row),
                      1);
    signInSpinner_ = new Spinner(14, row);
    layout->addWidget(signInSpinner_);
    signIn_ = new ActionButton(tr("Sign in with Vantor"), ActionButton::Style::prominent, row);
    connect(signIn_, &QPushButton::clicked, this, [this] { model_.vantor().signIn(); });
    layout->addWidget(signIn_);
    return row;
}

QWidget* AccountSettingsTab::signedInRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    QHBoxLayout* layout = accountRowLayout(row, 10);
    layout->addWidget(new CheckDot(row));
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    workspaceName_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::body, QFont::DemiBold), row);
    words->addWidget(workspaceName_);
    host_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
    words->addWidget(host_);
    layout->addLayout(words, 1);
    signOut_ = new ActionButton(tr("Sign out"), ActionButton::Style::bordered, row);
    connect(signOut_, &QPushButton::clicked, this, [this] { model_.vantor().signOut(); });
    layout->addWidget(signOut_);
    return row;
}

// The title and detail start empty and both marks are created together; refresh() fills in the
// words and picks the mark.
QWidget* AccountSettingsTab::ascSection() {
    auto* section = new FormSection(tr("App Store Connect"), this);
    auto* connectionRows = new QWidget(section);
    auto* connectionLayout = new QVBoxLayout(connectionRows);
    connectionLayout->setContentsMargins(0, 0, 0, 0);
    connectionLayout->setSpacing(6);
    auto* row = new QWidget(connectionRows);
    QHBoxLayout* layout = accountRowLayout(row, 10);
    // The two marks share a holder of fixed width, so the words beside it stay in place when
    // refresh() swaps the check for the dot.
    auto* mark = new QWidget(row);
    mark->setFixedWidth(20);
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    ascCheck_ = new CheckDot(mark);
    ascDot_ = new StatusDot(Tone::okay, std::nullopt, mark);
    markLayout->addWidget(ascCheck_, 0, Qt::AlignCenter);
    markLayout->addWidget(ascDot_, 0, Qt::AlignCenter);
    layout->addWidget(mark);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    ascTitle_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::body, QFont::DemiBold), row);
    words->addWidget(ascTitle_);
    ascDetail_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
    ascDetail_->setWordWrap(true);
    words->addWidget(ascDetail_);
    layout->addLayout(words, 1);
    checkAgain_ = new ActionButton(tr("Check again"), ActionButton::Style::bordered, row);
    connect(checkAgain_, &QPushButton::clicked, this,
            [this] { model_.connections().connectAppStoreConnect(); });
    layout->addWidget(checkAgain_);
    connectionLayout->addWidget(row);

    settingsLink_ = new LinkButton(tr("Open Vantor settings"), connectionRows);
    connect(settingsLink_, &QPushButton::clicked, this, [this] {
        // The session is read at the moment of the click, since the address belongs to the
        // workspace signed in to then. Without a session the click does nothing.
        if (const auto& session = model_.vantor().session())
            DesktopActions::openURL(
                QUrl(QString::fromStdString(AccountTexts::workspaceSettingsURL(session->baseURL))));
    });
    connectionLayout->addWidget(settingsLink_, 0, Qt::AlignLeft);
    section->addRow(connectionRows);
    section->addLabeledRow(tr("Sales vendor number"), vendorRow(section));
    auto* note = new ThemedLabel(tr("Comes from Vantor with the key. Lumo reads daily sales reports with it to "
                                    "show downloads per country before and after each update."),
                                 ColorToken::secondaryText, Theme::font(TextStyle::caption), section);
    note->setWordWrap(true);
    section->addRow(note);
    return section;
}

// Stacks the label as page 0 and the editor as page 1. editVendor() and saveVendor() use these
// numbers, so the order in which the two pages are added matters.
QWidget* AccountSettingsTab::vendorRow(QWidget* parent) {
    vendorStack_ = new QStackedWidget(parent);
    auto* shown = new QWidget(vendorStack_);
    QHBoxLayout* shownLayout = accountRowLayout(shown, 8);
    vendor_ = new ThemedLabel({}, ColorToken::text, Theme::tabularFont(TextStyle::body), shown);
    shownLayout->addWidget(vendor_);
    changeVendor_ = new LinkButton(tr("Change"), Theme::font(TextStyle::body), shown);
    connect(changeVendor_, &QPushButton::clicked, this, &AccountSettingsTab::editVendor);
    shownLayout->addWidget(changeVendor_);
    vendorStack_->addWidget(shown);

    auto* editing = new QWidget(vendorStack_);
    QHBoxLayout* editingLayout = accountRowLayout(editing, 8);
    vendorEditor_ = new QLineEdit(editing);
    vendorEditor_->setFixedWidth(120);
    vendorEditor_->setMaxLength(64);
    vendorEditor_->setAccessibleName(tr("Sales vendor number")); // the row's label, for the editor in it
    connect(vendorEditor_, &QLineEdit::returnPressed, this, &AccountSettingsTab::saveVendor);
    editingLayout->addWidget(vendorEditor_);
    auto* save = new ActionButton(tr("Save"), ActionButton::Style::bordered, editing);
    connect(save, &QPushButton::clicked, this, &AccountSettingsTab::saveVendor);
    editingLayout->addWidget(save);
    vendorStack_->addWidget(editing);
    return vendorStack_;
}

// Starts from the stored number, or from an empty field when there is none, so text left from an
// earlier edit is not carried over. The page is switched first so that the focus goes to a field
// that is showing.
void AccountSettingsTab::editVendor() {
    vendorEditor_->setText(QString::fromStdString(model_.connections().vendorNumber().value_or("")));
    vendorStack_->setCurrentIndex(1);
    vendorEditor_->setFocus();
}

// Reached from both Return and the Save button. The text goes to the model as typed, without
// trimming, and an empty field is passed on as an empty string.
void AccountSettingsTab::saveVendor() {
    // Only an open editor can save. The page is turned back before the model is called, so a
    // second call finds page 0 and stops here, and the number is handed over once per edit.
    if (vendorStack_->currentIndex() != 1) return;
    vendorStack_->setCurrentIndex(0);
    model_.saveVendorNumber(vendorEditor_->text().toStdString());
}

// Makes the same call as the Check again button, after the base class has handled the event.
void AccountSettingsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.connections().connectAppStoreConnect();
}

// Folds a burst of VantorSync signals into one refresh. Of three signals that arrive before the
// event loop runs again, the first sets the flag and posts the call, and the other two return at
// the flag.
void AccountSettingsTab::queueRefresh() {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    // The tab is the context object of the queued call, so Qt drops the call if the tab is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refreshing, so a change signalled during refresh() queues another
            // round instead of being lost.
            refreshQueued_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// Asks isHidden() because isVisible() is false for a widget whose window is not shown. The answer
// thus follows what refresh() last set, even if the tab has never been on screen.
bool AccountSettingsTab::ascConnectedMark() const {
    return !ascCheck_->isHidden();
}

// Sets everything from the model again on each call, so repeated calls do no harm to the display.
// It leaves the vendor row's page alone, so a change arriving during an edit does not close the
// editor.
void AccountSettingsTab::refresh() {
    const VantorSync& sync = model_.vantor();
    const auto& session = sync.session();
    signInRow_->setVisible(!session);
    signedInRow_->setVisible(session.has_value());
    // While the sync reports that it is working, the spinner shows and the button is disabled, so
    // another sign-in cannot be started from here.
    signInSpinner_->setVisible(sync.working());
    signIn_->setEnabled(!sync.working());
    // Without a session the old name and host stay in their labels, but the row that holds them is
    // hidden.
    if (session) {
        workspaceName_->setText(QString::fromStdString(
            AccountTexts::workspaceTitle(session->workspaceName, session->identity.workspaceID)));
        host_->setText(QString::fromStdString(AccountTexts::signedInLine(session->baseURL)));
    }
    // A message shows when signed out, or when signed in with the sync not enabled. With a session
    // and the sync enabled it stays hidden here.
    status_->setVisible(sync.status() && (!sync.enabled() || !session));
    status_->setText(QString::fromStdString(sync.status().value_or("")));
    status_->setColorToken(sync.failed() ? ColorToken::bad : ColorToken::secondaryText);

    const AccountTexts::Connection connection = connectionOf(model_);
    const bool connected = AccountTexts::ascConnected(connection);
    // One value drives both marks in opposite directions, so the check and the dot never show
    // together.
    ascCheck_->setVisible(connected);
    ascDot_->setVisible(!connected);
    ascTitle_->setText(QString::fromStdString(AccountTexts::ascTitle(connection)));
    ascDetail_->setText(QString::fromStdString(AccountTexts::ascDetail(connection)));
    checkAgain_->setVisible(session.has_value());
    // The link needs a session for its address and a problem as its reason; if either is missing
    // it is hidden.
    settingsLink_->setVisible(session && model_.connections().appleProblem());
    vendor_->setText(QString::fromStdString(AccountTexts::vendorText(model_.connections().vendorNumber())));
    // A missing number and a stored empty one both get the quieter colour, while a number such as
    // 123 gets the normal text colour.
    vendor_->setColorToken(model_.connections().vendorNumber() && !model_.connections().vendorNumber()->empty() ? ColorToken::text
                                                                                     : ColorToken::secondaryText);
    sync_->setVisible(session.has_value());
    // Refreshed even while hidden, so the section is current when a session makes it appear.
    sync_->refresh();
}

} // namespace lumo
