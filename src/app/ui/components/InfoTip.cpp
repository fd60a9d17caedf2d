#include "app/ui/components/InfoTip.h"

#include "app/ui/components/PlainText.h"
#include "app/ui/components/Popover.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

InfoTip::InfoTip(const QString& text, QWidget* parent) : QAbstractButton(parent), text_(text) {
    setFixedSize(14, 14);
    setCursor(Qt::PointingHandCursor);
    setToolTip(plainText(text));
    setAccessibleName(QStringLiteral("What this means"));
    setAccessibleDescription(text);
    connect(this, &QAbstractButton::clicked, this, &InfoTip::toggle);
}

bool InfoTip::isOpen() const {
    return popover_ && popover_->isVisible();
}

void InfoTip::toggle() {
    if (isOpen()) {
        popover_->close();
        return;
    }
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    auto* label = new ThemedLabel(text_, ColorToken::text, Theme::font(TextStyle::callout), body);
    label->setWordWrap(true);
    label->setFixedWidth(300);
    layout->addWidget(label);
    auto* popup = new Popover(*this, body);
    popup->open();
    popover_ = popup;
}

void InfoTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Symbols::paint(painter, QStringLiteral("info.circle"), QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5),
                   Theme::color(ColorToken::faintText));
}

} // namespace lumo
