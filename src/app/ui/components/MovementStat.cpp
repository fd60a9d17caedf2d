/*
 * Builds a tile from two optional count groups, a split bar and a caption, then hides it when
 * there is nothing to tell. A group is made for a count of at least 1, so up_ or down_ stays null
 * for a count that isn't shown, and rollFrom relies on those nulls. The bar keeps its own copy of
 * the counts and asks barParts for the split when it paints, so the arithmetic stays apart from
 * the drawing.
 */
#include "app/ui/components/MovementStat.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/RollingNumber.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// barParts takes this out of the width and paintEvent adds it back before the red part, so both
// must use the same value or the parts no longer fill the bar.
constexpr double movementBarGap = 2;

// The bar between rises and falls, 6 px tall and at most 80 wide.
class MovementBar : public QWidget {
public:
    MovementBar(int64_t up, int64_t down, QWidget* parent) : QWidget(parent), up_(up), down_(down) {
        setFixedHeight(6);
        setMaximumWidth(80);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Worked out from the width at each paint, so a resize needs no stored split.
        const auto [green, red] = MovementStat::barParts(up_, down_, width());
        const double radius = height() / 2.0;
        if (green > 0) {
            painter.setBrush(Theme::color(ColorToken::good));
            painter.drawRoundedRect(QRectF(0, 0, green, height()), radius, radius);
        }
        if (red > 0) {
            painter.setBrush(Theme::color(ColorToken::bad));
            // Without a green part the red one starts at the left edge, with no gap before it.
            const double left = green > 0 ? green + movementBarGap : 0;
            painter.drawRoundedRect(QRectF(left, 0, red, height()), radius, radius);
        }
    }

private:
    int64_t up_;
    int64_t down_;
};

// The arrow is drawn, so the group is read by its count and direction: "4 up".
QWidget* movementGroup(const QString& symbol, const QString& spoken, RollingNumber*& number, int64_t count,
                       ColorToken color, QWidget* parent) {
    auto* group = new QWidget(parent);
    group->setAccessibleName(spoken.arg(count));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new SymbolView(symbol, color, 15, QFont::Bold, group), 0, Qt::AlignVCenter);
    // Fills in the caller's pointer; the group is the number's Qt parent and deletes it.
    number = new RollingNumber(QString::number(count), color,
                               Theme::tabularFont(TextStyle::largeTitle, QFont::Bold), group);
    row->addWidget(number, 0, Qt::AlignVCenter);
    return group;
}

} // namespace

// With 3 up, 1 down and a width of 80, the parts share 78 px: 58.5 green and 19.5 red. A lone
// direction takes the whole width without a gap, and two zero counts give no parts.
std::pair<double, double> MovementStat::barParts(int64_t up, int64_t down, double width) {
    if (up < 1) return {0, down >= 1 ? width : 0};
    if (down < 1) return {width, 0};
    // 1 up against 99 down in 80 px would get 0.78 px; it is raised to 3, and red takes the
    // remaining 75.
    const double green =
        std::max(3.0, (width - movementBarGap) * static_cast<double>(up) / static_cast<double>(up + down));
    // In a width below 5 the green minimum and the gap leave nothing, so red stops at 0 instead of
    // going negative.
    return {green, std::max(0.0, width - movementBarGap - green)};
}

MovementStat::MovementStat(int64_t up, int64_t down, bool firstCheck, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(2);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    if (up >= 1)
        top->addWidget(
            movementGroup(QStringLiteral("arrow.up"), tr("%1 up"), up_, up, ColorToken::good, this));
    if (down >= 1)
        top->addWidget(
            movementGroup(QStringLiteral("arrow.down"), tr("%1 down"), down_, down, ColorToken::bad, this));
    top->addWidget(new MovementBar(up, down, this), 1, Qt::AlignVCenter);
    top->addStretch(1);
    column->addLayout(top);
    column->addWidget(new ThemedLabel(tr("moved since the last check"), ColorToken::secondaryText,
                                      Theme::font(TextStyle::caption), this));
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // One element, read as it reads: "4 up, 2 down, moved since the last check".
    Accessibility::makeOneElement(*this);
    // Hidden only after the contents are built, so upNumber, downNumber and rollFrom work on a
    // hidden tile too.
    if (up + down < 1 || firstCheck) setVisible(false);
}

// A count rolls only when both tiles show that direction; one that has just appeared has no
// earlier number to start from.
void MovementStat::rollFrom(const MovementStat& replaced) {
    if (up_ && replaced.up_) up_->rollFrom(replaced.up_->rollOrigin());
    if (down_ && replaced.down_) down_->rollFrom(replaced.down_->rollOrigin());
}

} // namespace lumo
