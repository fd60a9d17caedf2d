/*
 * Stacks a dot and tag, a wrapping sentence and an optional detail line, and fills them from one
 * headline value. The constructor makes the labels once, empty and with a neutral tone; set then
 * rewrites them in place, so it can be called again and again without rebuilding the layout.
 */
#include "app/ui/impact/ImpactHeadlineView.h"

#include "app/model/review/ImpactHeadline.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

ImpactHeadlineView::ImpactHeadlineView(const QFont& sentenceFont, const QFont& detailFont, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* tagRow = new QHBoxLayout;
    tagRow->setSpacing(8);
    dot_ = new StatusDot(Tone::none, std::nullopt, this);
    tag_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::body, QFont::DemiBold), this);
    tagRow->addWidget(dot_, 0, Qt::AlignVCenter);
    tagRow->addWidget(tag_, 0, Qt::AlignVCenter);
    // Takes the spare width, so the dot and tag stay together at the leading edge.
    tagRow->addStretch(1);
    layout->addLayout(tagRow);
    sentence_ = new ThemedLabel({}, ColorToken::text, sentenceFont, this);
    sentence_->setWordWrap(true);
    layout->addWidget(sentence_);
    detail_ = new ThemedLabel({}, ColorToken::secondaryText, detailFont, this);
    detail_->setWordWrap(true);
    layout->addWidget(detail_);
}

void ImpactHeadlineView::set(const ImpactHeadline& headline) {
    dot_->setTone(headline.tone);
    tag_->setText(QString::fromStdString(headline.tag));
    // The tag's colour follows the same tone as the dot, so both have to be updated with each
    // headline.
    tag_->setColorToken(toneTextColor(headline.tone, ColorToken::secondaryText));
    sentence_->setText(QString::fromStdString(headline.sentence));
    detail_->setText(QString::fromStdString(headline.detail.value_or("")));
    // Hidden rather than left blank, so an absent detail takes neither a line nor the 6 pixels of
    // spacing above it. A detail that is present but empty still counts as shown.
    detail_->setVisible(headline.detail.has_value());
}

QString ImpactHeadlineView::tag() const {
    return tag_->text();
}

QString ImpactHeadlineView::sentence() const {
    return sentence_->text();
}

} // namespace lumo
