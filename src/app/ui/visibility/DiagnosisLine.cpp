/*
 * Shows a sentence beside a dot, on a rounded fill that shares the dot's tone. show passes the
 * tone to the dot and keeps it in tone_, from which paintEvent later picks the fill.
 */
#include "app/ui/visibility/DiagnosisLine.h"

#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumo {

DiagnosisLine::DiagnosisLine(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(8);
    // The dot drops to the middle of the sentence's first line.
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 5, 0, 0);
    dot_ = new StatusDot(tone_, std::nullopt, this);
    dotColumn->addWidget(dot_);
    // Takes the spare height when the sentence wraps, so the dot stays by the first line.
    dotColumn->addStretch(1);
    row->addLayout(dotColumn);
    text_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout), this);
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
}

void DiagnosisLine::show(const std::string& text, Tone tone) {
    tone_ = tone;
    dot_->setTone(tone);
    text_->setText(QString::fromStdString(text));
    // The fill is this widget's own painting, so a new tone needs a repaint of its own.
    update();
}

void DiagnosisLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Theme::softFill(tone_));
}

} // namespace lumo
