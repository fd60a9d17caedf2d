/*
 * Draws column titles that show and change a table's sort, and a link that puts the default back.
 * Neither widget keeps the current sort: both read it through their `SortBinding` and write a new
 * one on a click. A header rereads it at each paint, so the other headers only need a repaint
 * after a change, while `SortReset` needs a call to `refresh`.
 */
#include "app/ui/components/SortHeader.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/TextCut.h"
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
    setAccessibleName(title_);
    // The next sort is worked out from the current one, stored, and only then read back for the
    // accessible value. `update` repaints this header alone.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Decided from the sort as drawn.
        sort_.set(sort_.get().clicked(key_, numeric_));
        refreshAccessibility();
        update();
    });
    // This already calls `get`, so the binding must be able to answer during construction.
    refreshAccessibility();
}

bool SortHeader::isActive() const {
    return sort_.get().key == key_;
}

// Read as the title unchanged, the direction as its value, and selected while active.
void SortHeader::refreshAccessibility() {
    Accessibility::setValue(*this, isActive() ? (sort_.get().ascending ? QStringLiteral("sorted ascending")
                                                                       : QStringLiteral("sorted descending"))
                                              : QString());
    Accessibility::setSelected(*this, isActive());
}

QSize SortHeader::sizeHint() const {
    return {titleWidth(title_), QFontMetrics(Theme::capsFont()).height() + 2};
}

QSize SortHeader::minimumSizeHint() const {
    // Narrower than the title on purpose: a column may shrink to 20 px and `paintTitle` then cuts
    // the text.
    return {20, sizeHint().height()};
}

int SortHeader::titleWidth(const QString& title) {
    // The 3 px gap and 8 px arrow are counted for inactive columns too, so the width stays the
    // same when a column becomes active.
    return QFontMetrics(Theme::capsFont()).horizontalAdvance(title.toUpper()) + 3 + 8;
}

void SortHeader::paintTitle(QPainter& painter, const QRect& box, const QString& title, bool active,
                            bool ascending, Qt::Alignment alignment) {
    painter.save();
    const QColor color = Theme::color(active ? ColorToken::text : ColorToken::secondaryText);
    const QFont font = Theme::capsFont();
    const QFontMetrics metrics(font);
    const int arrow = active ? 3 + 8 : 0;
    // The arrow's room comes off before cutting, so a long title never runs under it: an active
    // box of 100 px leaves 89 for text. The floor of 0 covers boxes narrower than the arrow.
    const QString shown = TextCut::of(title.toUpper(), font, std::max(0, box.width() - arrow), 1).shown();
    const int shownWidth = metrics.horizontalAdvance(shown);
    // `QRect::right()` is one less than the true edge, hence the + 1. In a box from 0, 100 wide,
    // an active title of 40 px starts at 49 and its arrow fills 92 to 100. Without the right flag,
    // the title starts at the left.
    int x = alignment & Qt::AlignRight ? box.right() + 1 - shownWidth - arrow : box.left();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(x, box.top(), shownWidth, box.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
    if (active) {
        x += shownWidth + 3;
        const QString arrow = ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down");
        const QRectF arrowBox(x, box.top() + (box.height() - 8) / 2.0, 8, 8);
        Symbols::paint(painter, arrow, arrowBox, color, QFont::Bold);
    }
    painter.restore();
}

void SortHeader::paintEvent(QPaintEvent*) {
    // Another header's click changes this one too; what is read follows what is drawn.
    refreshAccessibility();
    QPainter painter(this);
    paintTitle(painter, rect(), title_, isActive(), sort_.get().ascending, alignment_);
}

SortReset::SortReset(SortBinding sort, TableSort defaultSort, const QString& defaultName, QWidget* parent)
    : LinkButton(tr("Reset"), Theme::font(TextStyle::caption), parent), sort_(std::move(sort)),
      default_(std::move(defaultSort)) {
    setToolTip(plainText(tr("Back to the default: %1").arg(defaultName)));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Store first, then refresh: `refresh` reads the sort back and hides the link once it
        // equals the default.
        sort_.set(default_);
        refresh();
    });
    refresh();
}

void SortReset::refresh() {
    setVisible(!(sort_.get() == default_));
}

} // namespace lumo
