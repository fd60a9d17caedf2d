/*
 * Lays out the top of the visibility card in two columns, with the question, headline and time
 * window on the left and the verdict's figure and lines on the right. The constructor creates
 * every label empty, and show fills them from ready-made texts. Optional parts are hidden when
 * their text is absent, so the same widgets serve each analysis.
 */
#include "app/ui/visibility/VisibilityHeader.h"

#include "app/model/FigureExplanations.h"
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace lumo {
namespace {

ThemedLabel* wrappingHeaderLabel(ColorToken color, const QFont& font, QWidget* parent) {
    auto* label = new ThemedLabel({}, color, font, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

VisibilityHeader::VisibilityHeader(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);

    auto* left = new CardHeader({}, this);
    left->setSpacing(6, 6);
    left->setInfo(tr(FigureExplanations::impressions));
    // The title and the added lines belong to the CardHeader; only their addresses are kept, so
    // that show can change their text.
    question_ = &left->title();
    headline_ = &left->addLine({}, ColorToken::text, Theme::font(TextStyle::title3, QFont::Medium));
    auto* windowRow = new QHBoxLayout;
    windowRow->setSpacing(4);
    window_ = wrappingHeaderLabel(ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    // The line grows to its one-line width and wraps only when narrower; its tip follows its text.
    windowRow->addWidget(window_, 1, Qt::AlignVCenter);
    windowRow->addWidget(new InfoTip(VisibilityHeaderTexts::windowExplanation, this), 0, Qt::AlignVCenter);
    windowRow->addStretch(0);
    left->addBelow(windowRow);
    jointRelease_ = &left->addLine();
    // The dot and its note share one widget, so show can hide both with a single call.
    spikeRow_ = new QWidget(this);
    auto* spike = new QHBoxLayout(spikeRow_);
    spike->setContentsMargins(0, 0, 0, 0);
    spike->setSpacing(8);
    // The dot drops to the middle of the note's first line.
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 5, 0, 0);
    dotColumn->addWidget(new StatusDot(Tone::okay, std::nullopt, spikeRow_));
    dotColumn->addStretch(1);
    spike->addLayout(dotColumn);
    spikeNote_ = wrappingHeaderLabel(ColorToken::secondaryText, Theme::font(TextStyle::callout), spikeRow_);
    spike->addWidget(spikeNote_, 1);
    left->addBelow(spikeRow_);
    row->addWidget(left, 1);
    // At least 12 between the columns with the row's 18 on either side; a layout spaces no spacer.
    row->addSpacing(18 + 12);

    auto* verdict = new QVBoxLayout;
    verdict->setSpacing(3);
    figure_ = new ThemedLabel({}, ColorToken::faintText, Theme::tabularFont(TextStyle::largeTitle, QFont::Bold), this);
    verdict->addWidget(figure_, 0, Qt::AlignRight);
    // Taken by reference to the pointer, so each new label is stored in verdictLines_ itself.
    for (auto*& line : verdictLines_) {
        line = new ThemedLabel({}, ColorToken::secondaryText, Theme::tabularFont(TextStyle::caption), this);
        verdict->addWidget(line, 0, Qt::AlignRight);
    }
    // Takes up the spare height when the left column is taller, which keeps the verdict at the
    // top.
    verdict->addStretch(1);
    row->addLayout(verdict);
}

void VisibilityHeader::show(const VisibilityHeaderTexts& texts) {
    question_->setText(QString::fromStdString(texts.question));
    headline_->setText(QString::fromStdString(texts.headline));
    window_->setText(QString::fromStdString(texts.window));
    // Needs the new text in place, since it measures what the label holds. The width is rounded up
    // and given one spare pixel, so the text does not wrap for want of a fraction: 211.3 becomes
    // 212, then 213. Without this limit the label would stretch and push the tip away from its
    // text.
    window_->setMaximumWidth(
        static_cast<int>(std::ceil(QFontMetricsF(window_->font()).horizontalAdvance(window_->text()))) + 1);
    jointRelease_->setText(QString::fromStdString(texts.jointRelease.value_or("")));
    jointRelease_->setVisible(texts.jointRelease.has_value());
    spikeNote_->setText(QString::fromStdString(texts.spikeNote.value_or("")));
    spikeRow_->setVisible(texts.spikeNote.has_value());
    figure_->setText(QString::fromStdString(texts.verdict.figure));
    // Colour and size are set on every call, because the label still has those of the previous
    // verdict.
    figure_->setColorToken(texts.verdict.figureColor);
    figure_->setFont(
        Theme::tabularFont(texts.verdict.large ? TextStyle::largeTitle : TextStyle::title1, QFont::Bold));
    const auto& lines = texts.verdict.lines;
    // Runs over the labels rather than the texts, so labels without a line are cleared and hidden.
    for (std::size_t i = 0; i < std::size(verdictLines_); ++i) {
        // True only for the last line in use. With two lines and endsWithPerDay set, label 0 gets
        // the caption font and label 1 the larger callout. With no lines it is never true, as i +
        // 1 is at least 1.
        const bool perDay = texts.verdict.endsWithPerDay && i + 1 == lines.size();
        verdictLines_[i]->setFont(Theme::tabularFont(perDay ? TextStyle::callout : TextStyle::caption));
        verdictLines_[i]->setText(i < lines.size() ? QString::fromStdString(lines[i]) : QString());
        verdictLines_[i]->setVisible(i < lines.size());
    }
}

} // namespace lumo
