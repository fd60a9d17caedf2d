/*
 * Asks on which day an update went live and reports the answer through signals. The question text
 * comes from setQuestion(), the date starts at today by the given clock, and the two buttons
 * either send the chosen moment or ask to be reminded later. Nothing is stored or hidden here;
 * that is left to whoever receives the signals.
 */
#include "app/ui/overview/GoLiveQuestion.h"

#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "base/Clock.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

GoLiveQuestion::GoLiveQuestion(const Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new StatusDot(Tone::okay, std::nullopt, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    question_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), this);
    question_->setWordWrap(true);
    texts->addWidget(question_);
    texts->addWidget(new ThemedLabel(tr("Lumo times the 4-week wait from this date."),
                                     ColorToken::secondaryText, Theme::font(TextStyle::callout), this));
    row->addLayout(texts, 1);

    const QDate today = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(clock_.now())).date();
    date_ = new QDateEdit(today, this);
    date_->setAccessibleName(tr("Went live on"));
    date_->setCalendarPopup(true);
    // A go-live day cannot lie in the future, so later dates cannot be picked.
    date_->setMaximumDate(today);
    date_->setFixedWidth(120);
    row->addWidget(date_, 0, Qt::AlignVCenter);
    save_ = new ActionButton(tr("Save"), ActionButton::Style::prominent, this);
    row->addWidget(save_, 0, Qt::AlignVCenter);
    notYet_ = new ActionButton(tr("Not yet"), ActionButton::Style::bordered, this);
    row->addWidget(notYet_, 0, Qt::AlignVCenter);

    // The moment is worked out at the click, so it has the date and time of that instant.
    connect(save_, &QPushButton::clicked, this, [this] { Q_EMIT goLiveRecorded(pickedMoment()); });
    connect(notYet_, &QPushButton::clicked, this, &GoLiveQuestion::snoozeRequested);
}

void GoLiveQuestion::setQuestion(const QString& question) {
    question_->setText(question);
}

double GoLiveQuestion::pickedMoment() const {
    // The picked day is joined with the current local time of day: choosing 3 May at 14:30 on 10
    // May gives 3 May, 14:30. Choosing today therefore gives the present moment in whole seconds,
    // not midnight.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(clock_.now()));
    return static_cast<double>(QDateTime(date_->date(), now.time()).toSecsSinceEpoch());
}

} // namespace lumo
