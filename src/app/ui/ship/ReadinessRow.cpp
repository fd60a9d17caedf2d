/*
 * Makes one readiness item into a single wide button. The constructor builds the whole content
 * from the row it is given, and nothing updates it afterwards, so a changed state needs a new row.
 * Child widgets draw the badge, texts, pill and chevron, while the row itself paints the hover
 * fill and focus ring beneath them. Mouse and key presses both end in the button's ordinary
 * clicked signal.
 */
#include "app/ui/ship/ReadinessRow.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/FocusRing.h"
#include "app/ui/components/HoverHighlight.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The row's position on a disc: accent when the row waits for the owner, else quiet.
class NumberBadge : public QWidget {
public:
    NumberBadge(int position, bool waiting, QWidget* parent)
        : QWidget(parent), position_(position), waiting_(waiting) {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disc has no outline; the pen is set again below because the number needs one.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(waiting_ ? ColorToken::accent : ColorToken::border));
        painter.drawEllipse(rect());
        painter.setFont(Theme::font(TextStyle::caption2, QFont::Bold));
        painter.setPen(waiting_ ? QColor(Qt::white) : Theme::color(ColorToken::secondaryText));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(position_));
    }

private:
    int position_;
    bool waiting_;
};

} // namespace

ReadinessRow::ReadinessRow(int position, const ShipReadiness::Row& row, QWidget* parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    hover_ = new HoverFade(*this, 0);
    // Tab reaches the row; a click doesn't leave a ring on it.
    setFocusPolicy(Qt::TabFocus);
    const QString title = QString::fromStdString(row.title);
    // Stored as the button's text for title() to return. paintEvent doesn't draw it; the label
    // below shows it.
    setText(title);
    // One button for a screen reader: its title, where the part stands, then the detail.
    setAccessibleName(title);
    setAccessibleDescription(QString::fromStdString(row.detail));
    Accessibility::makeOneElement(*this, QAccessible::Button);
    Accessibility::setValue(*this, QString::fromStdString(ShipReadiness::pillText(row.state)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 11, 14, 11);
    layout->setSpacing(12);
    layout->addWidget(new NumberBadge(position, row.state == ShipReadiness::Status::waiting, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(
        new ThemedLabel(title, ColorToken::text, Theme::font(TextStyle::body, QFont::DemiBold), this));
    auto* detail = new ThemedLabel(QString::fromStdString(row.detail), ColorToken::secondaryText,
                                   Theme::font(TextStyle::caption), this);
    // A detail too long for the row is shortened, so it takes one line.
    detail->setElided(true);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    layout->addWidget(new Pill(QString::fromStdString(ShipReadiness::pillText(row.state)),
                               ShipReadiness::pillTone(row.state), this));
    layout->addWidget(new SymbolView("chevron.right", ColorToken::faintText, 11, QFont::DemiBold, this));
    // Presses and hovering have to reach the row, not the label or pill under the pointer. This
    // runs last because it covers just the children that exist by now; a child added later would
    // need the same attribute.
    for (auto* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

double ReadinessRow::hoverStrength() const {
    return hover_->strength();
}

// Replaces the button's own drawing altogether. The children paint after their parent, so the fill
// stays behind the texts.
void ReadinessRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    hover_->paint(painter, QRectF(rect()));
    // The ring is drawn 2 px inside the row, as a widget's painting is clipped to its own
    // rectangle.
    if (hasFocus()) paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 6);
}

void ReadinessRow::keyPressEvent(QKeyEvent* event) {
    // Space is the button's own key; Enter acts too, as on the painted lists beside it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        // click() emits the same signals as a mouse click. Auto-repeats are left out above, so
        // holding Enter acts once here.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace lumo
