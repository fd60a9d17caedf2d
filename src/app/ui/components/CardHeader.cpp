/*
 * Lays out a title row over a column of further lines. Two running indexes divide the title row
 * around its stretch: widgets beside the title go in at besideAt_ and trailing ones at
 * trailingAt_, so whatever is inserted to the left of the stretch has to move trailingAt_ along.
 * What goes under the title is appended in the order of the calls.
 */
#include "app/ui/components/CardHeader.h"

#include "app/ui/components/InfoTip.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

constexpr int cardHeaderTipGap = 4;
constexpr int cardHeaderLineGap = 3;

} // namespace

CardHeader::CardHeader(const QString& title, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)), titleRow_(new QHBoxLayout) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(cardHeaderLineGap);
    titleRow_->setSpacing(cardHeaderTipGap);
    title_ = new ThemedLabel(title, ColorToken::text, Theme::font(TextStyle::headline), this);
    titleRow_->addWidget(title_, 0, Qt::AlignVCenter);
    titleRow_->addStretch(1);
    // The title and the stretch make this 2, the place just after the stretch.
    trailingAt_ = titleRow_->count();
    column_->addLayout(titleRow_);
}

void CardHeader::setTitleFont(const QFont& font) {
    title_->setFont(font);
}

InfoTip& CardHeader::setInfo(const QString& text) {
    // Only the first tip shifts the places (besideAt_ from 1 to 2, for instance); a replacement
    // takes over slot 1, which the old tip leaves.
    if (!info_) {
        ++besideAt_;
        ++trailingAt_;
    }
    // A reference returned by an earlier call is dead from here on.
    delete info_;
    info_ = new InfoTip(text, this);
    titleRow_->insertWidget(1, info_, 0, Qt::AlignVCenter);
    return *info_;
}

ThemedLabel& CardHeader::addLine(const QString& text, ColorToken color, const QFont& font) {
    auto* line = new ThemedLabel(text, color, font, this);
    line->setWordWrap(true);
    column_->addWidget(line);
    return *line;
}

void CardHeader::addBelow(QWidget* widget) {
    widget->setParent(this);
    column_->addWidget(widget);
}

void CardHeader::addBelow(QLayout* layout) {
    column_->addLayout(layout);
}

void CardHeader::addBesideTitle(QWidget* widget) {
    widget->setParent(this);
    titleRow_->insertWidget(besideAt_++, widget, 0, Qt::AlignVCenter);
    ++trailingAt_;
}

void CardHeader::addTrailing(QWidget* widget) {
    widget->setParent(this);
    titleRow_->insertWidget(trailingAt_++, widget, 0, Qt::AlignVCenter);
}

void CardHeader::setSpacing(int tipGap, int lineGap) {
    titleRow_->setSpacing(tipGap);
    column_->setSpacing(lineGap);
}

} // namespace lumo
