#include "app/ui/components/SortHeader.h"

#include "app/ui/components/PlainText.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

SortHeader::SortHeader(const QString& title, std::string key, bool numeric, SortBinding sort,
                       Qt::Alignment alignment, QWidget* parent)
    : QAbstractButton(parent), title_(title), key_(std::move(key)), numeric_(numeric), sort_(std::move(sort)),
      alignment_(alignment) {
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::capsFont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Decided from the sort as drawn.
        sort_.set(sort_.get().clicked(key_, numeric_));
        refreshAccessibility();
        update();
    });
    refreshAccessibility();
}

bool SortHeader::isActive() const {
    return sort_.get().key == key_;
}

void SortHeader::refreshAccessibility() {
    setAccessibleName(title_);
    setAccessibleDescription(isActive() ? (sort_.get().ascending ? QStringLiteral("sorted ascending")
                                                                 : QStringLiteral("sorted descending"))
                                        : QString());
}

QSize SortHeader::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(title_.toUpper()) + 3 + 8, metrics.height() + 2};
}

QSize SortHeader::minimumSizeHint() const {
    return {20, sizeHint().height()};
}

void SortHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = isActive();
    const QColor color = Theme::color(active ? ColorToken::text : ColorToken::secondaryText);
    const QFontMetrics metrics(font());
    const int arrow = active ? 3 + 8 : 0;
    const QString title = metrics.elidedText(title_.toUpper(), Qt::ElideRight, std::max(0, width() - arrow));
    const int titleWidth = metrics.horizontalAdvance(title);
    const bool trailing = alignment_ & Qt::AlignRight;
    int x = trailing ? width() - titleWidth - arrow : 0;
    painter.setFont(font());
    painter.setPen(color);
    painter.drawText(QRect(x, 0, titleWidth, height()), Qt::AlignVCenter | Qt::TextSingleLine, title);
    if (active) {
        x += titleWidth + 3;
        const QRectF box(x, (height() - 8) / 2.0, 8, 8);
        Symbols::paint(painter, sort_.get().ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down"), box,
                       color);
    }
}

SortReset::SortReset(SortBinding sort, TableSort defaultSort, const QString& defaultName, QWidget* parent)
    : QAbstractButton(parent), sort_(std::move(sort)), default_(std::move(defaultSort)) {
    setText(tr("Reset"));
    setFont(Theme::font(TextStyle::caption));
    setCursor(Qt::PointingHandCursor);
    setToolTip(plainText(tr("Back to the default: %1").arg(defaultName)));
    connect(this, &QAbstractButton::clicked, this, [this] {
        sort_.set(default_);
        refresh();
    });
    refresh();
}

void SortReset::refresh() {
    setVisible(!(sort_.get() == default_));
}

QSize SortReset::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
}

void SortReset::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Theme::color(ColorToken::accentStrong));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace lumo
