/*
 * Writes the sync's state as a dot and a line of text, worked out afresh from sync_ and clock_ at
 * each refresh. A one-minute timer repeats this, but runs only between showEvent and hideEvent.
 * Both sources are held by reference and must outlive the widget.
 */
#include "app/ui/settings/SyncSummaryLine.h"

#include "app/model/settings/AccountTexts.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QTimer>

namespace lumo {

SyncSummaryLine::SyncSummaryLine(const VantorSync& sync, const Schedule& clock, QWidget* parent)
    : QWidget(parent), sync_(sync), clock_(clock) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    dot_ = new StatusDot(Tone::none, std::nullopt, this);
    row->addWidget(dot_);
    text_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::tabularFont(TextStyle::body), this);
    row->addWidget(text_, 1);
    minute_ = new QTimer(this);
    minute_->setInterval(60'000);
    connect(minute_, &QTimer::timeout, this, &SyncSummaryLine::refresh);
}

void SyncSummaryLine::refresh() {
    const AccountTexts::Summary summary{sync_.enabled(), sync_.failed(), sync_.lastSync(), sync_.pending()};
    dot_->setTone(AccountTexts::summaryTone(summary));
    text_->setText(QString::fromStdString(AccountTexts::summaryText(summary, clock_.now())));
}

// Refreshes before starting the timer, whose first tick comes a minute later; without that the
// line could open empty or out of date.
void SyncSummaryLine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    minute_->start();
}

void SyncSummaryLine::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    minute_->stop();
}

} // namespace lumo
