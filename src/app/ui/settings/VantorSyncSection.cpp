/*
 * Builds the settings section for the copy kept in Vantor: a switch, a summary line, a fold-out
 * with restore, compare and sync buttons, and a closing status with a note. Clicks go to the
 * model's VantorSync, and showing the section calls its load. refresh copies the sync's state into
 * the widgets and passes the last comparison to showReport, which redraws the table only when it
 * differs from shownReport_.
 */
#include "app/ui/settings/VantorSyncSection.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Switch.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/settings/FormSection.h"
#include "app/ui/settings/SyncSummaryLine.h"
#include "app/ui/settings/VerifyTable.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The apps are reloaded only after restore has finished, so the list can pick up what it brought.
// The click handler drops the returned task; a QCoro task starts at once and runs on without it.
// It holds the model by reference and nothing of the section, so the model must outlive it.
QCoro::Task<> restoreThenReloadApps(AppModel& model) {
    co_await model.vantor().restore();
    co_await model.reloadApps();
}

// Two missing reports are equal, and a missing one differs from a present one. onlyOnServer counts
// by its size, kinds row by row in order: 10 local and 9 on the server against 10 and 10 is a
// change.
bool sameComparison(const std::optional<SyncVerifyReport>& a, const std::optional<SyncVerifyReport>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    // Equal sizes are settled here so that the loop can read both lists by one index.
    if (a->onlyOnServer.size() != b->onlyOnServer.size() || a->kinds.size() != b->kinds.size()) return false;
    for (size_t index = 0; index < a->kinds.size(); ++index) {
        const auto& left = a->kinds[index];
        const auto& right = b->kinds[index];
        if (left.kind != right.kind || left.local != right.local || left.server != right.server) return false;
    }
    return true;
}

QWidget* copySwitchRow(Switch* copySwitch, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(new ThemedLabel(QObject::tr("Keep a copy in Vantor"), ColorToken::text,
                                     Theme::font(TextStyle::body), row));
    auto* second = new ThemedLabel(QObject::tr("Vantor's Lumo tab shows it, on the web and on your phone."),
                                   ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
    second->setWordWrap(true);
    words->addWidget(second);
    layout->addLayout(words, 1);
    layout->addWidget(copySwitch, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

VantorSyncSection::VantorSyncSection(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* section = new FormSection(tr("History in Vantor"), this);
    outer->addWidget(section);

    signedIn_ = new QWidget(section);
    auto* signedIn = new QVBoxLayout(signedIn_);
    signedIn->setContentsMargins(0, 0, 0, 0);
    signedIn->setSpacing(10);
    switch_ = new Switch({}, signedIn_);
    switch_->setAccessibleName(tr("Keep a copy in Vantor"));
    // setChecked does not emit clicked, so refresh can set the switch without calling setEnabled.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool on) { model_.vantor().setEnabled(on); });
    signedIn->addWidget(copySwitchRow(switch_, signedIn_));
    summary_ = new SyncSummaryLine(model_.vantor(), model_.schedule(), signedIn_);
    signedIn->addWidget(summary_);

    auto* detailContent = new QWidget(signedIn_);
    auto* detailLayout = new QVBoxLayout(detailContent);
    detailLayout->setContentsMargins(0, 6, 0, 0);
    detailLayout->setSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    restore_ = new ActionButton(tr("Restore from Vantor"), ActionButton::Style::bordered, detailContent);
    compare_ = new ActionButton(tr("Check everything"), ActionButton::Style::bordered, detailContent);
    syncNow_ = new ActionButton(tr("Sync now"), ActionButton::Style::bordered, detailContent);
    for (QPushButton* button : {restore_, compare_, syncNow_}) buttons->addWidget(button);
    connect(restore_, &QPushButton::clicked, this, [this] { restoreThenReloadApps(model_); });
    connect(compare_, &QPushButton::clicked, this, [this] { model_.vantor().compare(); });
    connect(syncNow_, &QPushButton::clicked, this, [this] { model_.vantor().syncNow(false); });
    detailLayout->addLayout(buttons);
    verify_ = new VerifyTable(detailContent);
    // Hidden from the start to match an empty shownReport_: showReport returns early while there
    // is still no report and would not hide it.
    verify_->setVisible(false);
    detailLayout->addWidget(verify_);
    details_ = new Disclosure(tr("Details"), detailContent, signedIn_);
    signedIn->addWidget(details_);
    section->addRow(signedIn_);

    // The status and the note share a row, so that no hairline hangs while there is no status.
    auto* closing = new QWidget(section);
    auto* closingLayout = new QVBoxLayout(closing);
    closingLayout->setContentsMargins(0, 0, 0, 0);
    closingLayout->setSpacing(8);
    statusRow_ = new QWidget(closing);
    auto* statusLayout = new QHBoxLayout(statusRow_);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(6);
    spinner_ = new Spinner(14, statusRow_);
    statusLayout->addWidget(spinner_, 0, Qt::AlignVCenter);
    status_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), statusRow_);
    status_->setWordWrap(true);
    statusLayout->addWidget(status_, 1);
    closingLayout->addWidget(statusRow_);

    auto* note = new ThemedLabel(
        tr("Apps, keywords, ranks, listings, releases, prices, drafts and reviews. Sync only adds a copy; "
           "nothing on this computer is changed or deleted. Screenshots stay with your local project. Apple "
           "report files and saved comparisons stay on this computer."),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), closing);
    note->setWordWrap(true);
    closingLayout->addWidget(note);
    section->addRow(closing);
}

void VantorSyncSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.vantor().load();
}

void VantorSyncSection::refresh() {
    const VantorSync& sync = model_.vantor();
    // Without a session the switch, summary and details go; the status and note stay.
    signedIn_->setVisible(sync.session().has_value());
    {
        // Keeps toggled from going out while the switch is set from the sync's state; the block on
        // signals ends with the braces.
        const QSignalBlocker quiet(switch_);
        switch_->setChecked(sync.enabled());
    }
    summary_->refresh();
    restore_->setVisible(model_.portfolio().apps().empty());
    for (QPushButton* button : {restore_, compare_, syncNow_}) button->setEnabled(!sync.working());
    // Must come after the loop, which has just set all three by working() alone. With the copy
    // switched off and no work under way, restore and compare stay enabled and only this one is
    // turned off.
    syncNow_->setEnabled(!sync.working() && sync.enabled());
    showReport(sync.verify());
    statusRow_->setVisible(sync.status().has_value());
    spinner_->setVisible(sync.working());
    status_->setText(QString::fromStdString(sync.status().value_or("")));
    status_->setColorToken(sync.failed() ? ColorToken::bad : ColorToken::secondaryText);
}

// refresh calls this each time, so an unchanged comparison leaves the table as it is. When the
// report goes away the table is only hidden, not emptied.
void VantorSyncSection::showReport(const std::optional<SyncVerifyReport>& report) {
    if (sameComparison(report, shownReport_)) return;
    shownReport_ = report;
    verify_->setVisible(report.has_value());
    if (report) verify_->setReport(*report);
}

} // namespace lumo
