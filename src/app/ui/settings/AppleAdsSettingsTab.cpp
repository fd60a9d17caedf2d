/*
 * Shows one of two pages for Apple Ads: a three-step guide to making and connecting a key, or the
 * connection once there is one. The constructor builds both pages once; refresh then asks state_
 * for a face, a snapshot of what to show, and copies it into the page it makes visible. Clicks and
 * typing go the other way, as calls on state_, and a changed signal from it, the model or the
 * Vantor sync brings refresh round again. Both pages must exist before the first refresh, which
 * uses their widgets unchecked.
 */
#include "app/ui/settings/AppleAdsSettingsTab.h"

#include "app/model/AppModel.h"
#include "app/model/settings/AppleAdsKeyState.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CheckDot.h"
#include "app/ui/components/GrowingTextBox.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/StyledText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/settings/AdsStepBadge.h"
#include "app/ui/settings/FormSection.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorotask.h>

namespace lumo {

namespace {

// Counted in QString's UTF-16 units, as size() and left() do, so a text cut to this length passes
// the same check next time.
constexpr int adsIDsTextLimit = 2000;

ThemedLabel* adsCaption(const QString& text, QWidget* parent) {
    auto* label = new ThemedLabel(text, ColorToken::secondaryText, Theme::font(TextStyle::caption), parent);
    label->setWordWrap(true);
    return label;
}

// A guide step's title in the callout size, its emphasis in bold.
StyledText* adsStepTitle(std::vector<StyledText::Run> runs) {
    return new StyledText(TextStyle::callout, std::move(runs));
}

ThemedLabel* adsCallout(const QString& text, ColorToken color, QWidget* parent) {
    auto* label = new ThemedLabel(text, color, Theme::font(TextStyle::callout), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

AppleAdsSettingsTab::AppleAdsSettingsTab(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), state_(new AppleAdsKeyState(model, this)) {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the focus to scroll; a screen reader hears which tab's page it is.
    scroll->setAccessibleName(tr("Apple Ads"));
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 20);
    auto* section = new FormSection(tr("Apple Ads"), page);
    // Both faces in one column; only the one shown takes room.
    auto* faces = new QVBoxLayout;
    guide_ = guidePage();
    connection_ = connectionPage();
    faces->addWidget(guide_);
    faces->addWidget(connection_);
    section->addRow(faces);
    column->addWidget(section);
    column->addStretch(1);
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(state_, &AppleAdsKeyState::changed, this, &AppleAdsSettingsTab::refresh);
    // Refreshes for these four ads fields alone; a model field that the face comes to depend on
    // has to be added here, or its change will not by itself update the page.
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::ads || field == F::adsSource || field == F::adsKey || field == F::adsStatus) refresh();
    });
    connect(&model_.vantor(), &VantorSync::changed, this, &AppleAdsSettingsTab::refresh);
    refresh();
}

// Asks for the page's own hidden flag rather than isVisible, which is false for a child of a
// window not on screen. The answer thus holds while another tab is in front or before the window
// opens.
bool AppleAdsSettingsTab::showsConnection() const {
    return !connection_->isHidden();
}

// load runs at each show, not just the first, so coming back to this tab calls it again; building
// the tab does not.
void AppleAdsSettingsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_->load();
}

// Builds one row: the badge, and beside it the title, the detail and the control. control may be
// null, as in step 1.
QWidget* AppleAdsSettingsTab::guideStep(int number, QWidget* title, const QString& detail, QWidget* control) {
    auto* step = new QWidget(this);
    auto* row = new QHBoxLayout(step);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* badge = new AdsStepBadge(number, step);
    // No badge is kept for step 1, so steps 2 and 3 land at badges_[0] and badges_[1], where
    // showGuide looks for them. That holds only while guidePage builds the steps in this order.
    if (number > 1) badges_.push_back(badge);
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    title->setParent(step);
    text->addWidget(title);
    text->addWidget(adsCaption(detail, step));
    // The text box gets no alignment and so fills the width, while a button stays at its own size
    // on the left. This needs ids_ assigned before step 3 is built; in step 2 it is still null,
    // and keyButton_ does not match it.
    if (control) text->addWidget(control, 0, control == ids_ ? Qt::Alignment() : Qt::AlignLeft);
    row->addLayout(text, 1);
    return step;
}

QWidget* AppleAdsSettingsTab::guidePage() {
    auto* page = new QWidget(this);
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);
    rows->addWidget(adsCallout(tr("Adds Apple's own search numbers to your keywords (0–100, every country, every "
                                  "week) and more words to try. Read-only: your campaigns and spend never "
                                  "change. The key is kept in Vantor."),
                               ColorToken::secondaryText, page));
    rows->addWidget(guideStep(1,
                              adsStepTitle({{tr("In Apple Ads, give an account the ")},
                                            {tr("API Account Read Only"), ColorToken::text, QFont::Bold},
                                            {tr(" role")}}),
                              tr("Account Settings → User Management → Invite Users. Sign in to Apple Ads as "
                                 "that account."),
                              nullptr));
    keyButton_ = new ActionButton({}, ActionButton::Style::bordered, page);
    // One button does two jobs, chosen at the click: with a public key pending it copies that key,
    // otherwise it asks for a new one.
    connect(keyButton_, &QPushButton::clicked, this, [this] {
        if (state_->pendingPublicKey()) copyKey();
        else state_->makeKey();
    });
    rows->addWidget(guideStep(2, adsStepTitle({{tr("Make a key and paste it into Apple Ads")}}),
                              tr("Account Settings → API → paste → Generate API Client."), keyButton_));
    // Two lines at first, growing with what is pasted up to four.
    ids_ = new GrowingTextBox(2, 4, page);
    ids_->setFont(Theme::monospacedFont(TextStyle::caption));
    ids_->setPlaceholderText(tr("clientId …  teamId …  keyId …"));
    ids_->setAccessibleName(tr("Paste the three IDs Apple shows")); // its step's title
    connect(ids_, &QPlainTextEdit::textChanged, this, [this] {
        // Apple's three ids fit in a few lines; a huge paste is cut rather than parsed on every key.
        if (ids_->toPlainText().size() > adsIDsTextLimit) {
            // setPlainText fires textChanged again, so this handler runs nested with the cut text,
            // and that run hands it to state_. A paste of 5000 characters becomes 2000, the inner
            // call passes the check, and the outer one returns so that the text is not sent twice.
            ids_->setPlainText(ids_->toPlainText().left(adsIDsTextLimit));
            return;
        }
        // Text flows from the box to state_ and not back: showGuide changes only whether the box
        // is enabled, so a refresh does not move the cursor during typing.
        state_->setIDsText(ids_->toPlainText().toStdString());
    });
    rows->addWidget(guideStep(3, adsStepTitle({{tr("Paste the three IDs Apple shows")}}),
                              tr("clientId, teamId and keyId, as Apple shows them."), ids_));

    auto* actions = new QHBoxLayout;
    guideStatus_ = adsCallout({}, ColorToken::secondaryText, page);
    actions->addWidget(guideStatus_, 1);
    guideSpinner_ = new Spinner(16, page);
    actions->addWidget(guideSpinner_);
    newKey_ = new ActionButton(tr("New key"), ActionButton::Style::bordered, page);
    newKey_->setDestructive(true);
    newKey_->setToolTip(tr("Only if the old key was lost: you'll paste the new one into Apple Ads again."));
    connect(newKey_, &QPushButton::clicked, this, [this] { state_->makeKey(); });
    actions->addWidget(newKey_);
    connect_ = new ActionButton(tr("Connect"), ActionButton::Style::prominent, page);
    connect(connect_, &QPushButton::clicked, this, [this] { state_->connectKey(); });
    actions->addWidget(connect_);
    rows->addLayout(actions);
    return page;
}

QWidget* AppleAdsSettingsTab::connectionPage() {
    auto* page = new QWidget(this);
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new CheckDot(page), 0, Qt::AlignVCenter);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(1);
    title_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::body, QFont::DemiBold), page);
    heading->addWidget(title_);
    heading->addWidget(adsCaption(tr("Your keywords show Apple's own search numbers, updated weekly."), page));
    header->addLayout(heading, 1);
    header->addWidget(new Pill(tr("Read-only"), Tone::good, page), 0, Qt::AlignVCenter);
    rows->addLayout(header);

    accountRow_ = new QWidget(page);
    auto* accountLayout = new QHBoxLayout(accountRow_);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    auto* accountLabel =
        new ThemedLabel(tr("Ad account"), ColorToken::text, Theme::font(TextStyle::body), accountRow_);
    accountLayout->addWidget(accountLabel);
    accountLayout->addStretch(1);
    accounts_ = new QComboBox(accountRow_);
    accountLabel->setBuddy(accounts_);
    Accessibility::namePicker(*accounts_, accountLabel->text());
    // activated comes from a person's choice, not from setCurrentIndex, so showConnection can set
    // the picker without choosing an account again. The index is looked up in shownOptions_, which
    // has to keep the picker's order; the range check turns away -1 and rows past its end.
    connect(accounts_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(shownOptions_.size()))
            state_->chooseAccount(shownOptions_[static_cast<size_t>(index)].id);
    });
    accountLayout->addWidget(accounts_);
    rows->addWidget(accountRow_);

    auto* statusRow = new QHBoxLayout;
    connectionStatus_ = adsCallout({}, ColorToken::secondaryText, page);
    statusRow->addWidget(connectionStatus_, 1);
    connectionSpinner_ = new Spinner(16, page);
    statusRow->addWidget(connectionSpinner_);
    check_ = new ActionButton(tr("Check connection"), ActionButton::Style::bordered, page);
    connect(check_, &QPushButton::clicked, this, [this] { state_->checkConnection(); });
    statusRow->addWidget(check_);
    update_ = new ActionButton(tr("Update now"), ActionButton::Style::bordered, page);
    connect(update_, &QPushButton::clicked, this, [this] { state_->updateNow(); });
    statusRow->addWidget(update_);
    rows->addLayout(statusRow);

    auto* keyRow = new QHBoxLayout;
    auto* keyText = new QVBoxLayout;
    keyText->setSpacing(2);
    keyWhere_ = adsCaption({}, page);
    keyText->addWidget(keyWhere_);
    moveAdvice_ = adsCaption(
        tr("Move it to Vantor so no Apple key stays on this computer. Vantor checks it with Apple first."), page);
    keyText->addWidget(moveAdvice_);
    keyRow->addLayout(keyText, 1);
    disconnect_ = new ActionButton(tr("Disconnect"), ActionButton::Style::bordered, page);
    disconnect_->setDestructive(true);
    connect(disconnect_, &QPushButton::clicked, this, [this] { state_->disconnect(); });
    keyRow->addWidget(disconnect_, 0, Qt::AlignTop);
    move_ = new ActionButton(tr("Move to Vantor"), ActionButton::Style::prominent, page);
    connect(move_, &QPushButton::clicked, this, [this] { state_->moveToVantor(); });
    keyRow->addWidget(move_, 0, Qt::AlignTop);
    rows->addLayout(keyRow);
    return page;
}

void AppleAdsSettingsTab::copyKey() {
    const QString key = QString::fromStdString(state_->copyPublicKey());
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(key);
}

// Works from one face for the whole pass, so visibility and texts agree. The hidden page is not
// updated and keeps its old contents until a refresh shows it.
void AppleAdsSettingsTab::refresh() {
    const AppleAdsTabFace face = state_->face();
    guide_->setVisible(!face.connected);
    connection_->setVisible(face.connected);
    if (face.connected) showConnection(face);
    else showGuide(face);
}

// Needs both badges in place: index 0 is step 2, marked once a key is made, and index 1 is step 3,
// marked once the IDs are done.
void AppleAdsSettingsTab::showGuide(const AppleAdsTabFace& face) {
    badges_[0]->setDone(face.keyMade);
    badges_[1]->setDone(face.idsDone);
    keyButton_->setText(QString::fromStdString(face.keyButton));
    keyButton_->setToolTip(QString::fromStdString(state_->pendingPublicKey().value_or(std::string())));
    ids_->setEnabled(face.idsEnabled);
    // A missing status becomes an empty text; the label stays in the row and keeps pushing the
    // buttons to the far end.
    guideStatus_->setText(QString::fromStdString(face.statusLine.value_or(std::string())));
    guideSpinner_->setVisible(state_->working());
    newKey_->setVisible(face.newKeyShown);
    connect_->setEnabled(face.connectEnabled);
}

void AppleAdsSettingsTab::showConnection(const AppleAdsTabFace& face) {
    title_->setText(QString::fromStdString(face.title));
    // Refills the picker only when the options differ, so an ordinary refresh leaves its list
    // alone. shownOptions_ is replaced together with the items because the activated handler maps
    // an index through it.
    if (face.accountOptions != shownOptions_) {
        shownOptions_ = face.accountOptions;
        accounts_->clear();
        for (const auto& option : shownOptions_) accounts_->addItem(QString::fromStdString(option.title));
    }
    // Runs after the refill because the first item added to an empty picker becomes current by
    // itself. With options A, B and C and B selected, the index is 1; a selection not in the list
    // gives -1, which leaves the picker without a choice.
    const auto selected = std::ranges::find_if(
        shownOptions_, [&](const AppleAdsTabFace::AccountOption& option) { return option.id == face.selectedAccount; });
    accounts_->setCurrentIndex(selected == shownOptions_.end() ? -1
                                                                : static_cast<int>(selected - shownOptions_.begin()));
    accountRow_->setVisible(!shownOptions_.empty());
    connectionStatus_->setText(QString::fromStdString(face.statusLine.value_or(std::string())));
    connectionSpinner_->setVisible(state_->working());
    check_->setEnabled(face.checkEnabled);
    update_->setEnabled(face.checkEnabled);
    keyWhere_->setText(QString::fromStdString(face.keyWhere));
    // keyInVantor splits the key row in two: a key held in Vantor can be disconnected, while one
    // kept elsewhere gets the advice and the move button.
    moveAdvice_->setVisible(!face.keyInVantor);
    disconnect_->setVisible(face.keyInVantor);
    disconnect_->setEnabled(face.disconnectEnabled);
    move_->setVisible(!face.keyInVantor);
    move_->setEnabled(face.moveEnabled);
}

} // namespace lumo
