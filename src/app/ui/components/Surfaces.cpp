#include "app/ui/components/Surfaces.h"

#include "app/ui/components/Symbols.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumo {

CardSurface::CardSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, false);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CardSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Theme::color(ColorToken::surface));
    QPen pen(Theme::color(ColorToken::border), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

Card::Card(QWidget* parent) : CardSurface(parent), content_(new QVBoxLayout(this)) {
    content_->setContentsMargins(14, 14, 14, 14);
    content_->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

AgentCard::AgentCard(const QString& title, const QString& symbol, QWidget* parent) : Card(parent) {
    auto* label = new QWidget(this);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(symbol, ColorToken::accent, 13, label));
    row->addWidget(new ThemedLabel(title, ColorToken::text, Theme::font(TextStyle::callout, QFont::DemiBold), label));
    row->addStretch(1);
    content().addWidget(label);
}

CapsLabel::CapsLabel(const QString& text, ColorToken color, QWidget* parent)
    : ThemedLabel(text.toUpper(), color, Theme::capsFont(), parent) {}

ScreenHeader::ScreenHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto* block = new QVBoxLayout();
    block->setSpacing(3);
    QFont titleFont = Theme::font(22, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.33);
    title_ = new ThemedLabel(title, ColorToken::text, titleFont, this);
    block->addWidget(title_, 0, Qt::AlignLeft);
    if (!subtitle.isEmpty()) {
        subtitle_ = new ThemedLabel(subtitle, ColorToken::secondaryText, Theme::font(TextStyle::body), this);
        subtitle_->setWordWrap(true);
        subtitle_->setMaximumWidth(680);
        block->addWidget(subtitle_, 0, Qt::AlignLeft);
    }
    row->addLayout(block, 1);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignBottom);
}

FilledArea::FilledArea(ColorToken fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void FilledArea::setTopHairline(bool on) {
    hairline_ = on;
    update();
}

void FilledArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(fill_));
    if (hairline_) painter.fillRect(QRect(0, 0, width(), 1), Theme::color(ColorToken::border));
}

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::color(ColorToken::border));
}

} // namespace lumo
