/*
 * Places two count groups and a secondary text by hand, with no layout object, because the text
 * moves from beside the counts to below them depending on the width. fitsBeside() alone makes that
 * choice. heightForWidth() and resizeEvent() both ask it, so the height requested and the
 * placement agree; a change to one of the two needs the same change in the other.
 */
#include "app/ui/impact/RankCountsLine.h"

#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/ThemedLabel.h"

#include <QFontMetrics>
#include <algorithm>

namespace lumo {

namespace {

constexpr int rankCountsGap = 12;
constexpr int rankCountsLineGap = 4; // the tile's own spacing between its rows

} // namespace

RankCountsLine::RankCountsLine(QWidget* higher, QWidget* lower, const QString& secondary,
                               const QFont& numberFont, QWidget* parent)
    : QWidget(parent), higher_(higher), lower_(lower),
      secondary_(
          new ThemedLabel(secondary, ColorToken::secondaryText, Theme::font(TextStyle::caption), this)),
      drop_(FirstBaseline::drop(Theme::font(TextStyle::caption), numberFont)) {
    // setGeometry() counts from the parent's corner, so the groups have to be children of this
    // line, whichever parent they came with.
    higher_->setParent(this);
    lower_->setParent(this);
    secondary_->setObjectName(QStringLiteral("secondaryCounts"));
    secondary_->setWordWrap(true);
    secondary_->setVisible(!secondary.isEmpty());
    // The height isn't free: it follows from the width through heightForWidth(), which the
    // parent's layout asks only when the policy says so.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int RankCountsLine::countsWidth() const {
    return higher_->sizeHint().width() + rankCountsGap + lower_->sizeHint().width();
}

int RankCountsLine::countsHeight() const {
    return std::max(higher_->sizeHint().height(), lower_->sizeHint().height());
}

bool RankCountsLine::fitsBeside(int width) const {
    // isHidden() is true only for a label hidden on purpose. isVisible() would also be false
    // before the window is shown, and the text would be left out of the measurement.
    if (secondary_->isHidden()) return true;
    // Measures the text as a single line, since the size hint of a wrapping label can be narrower.
    // With counts 80 wide and a text of 100, the row needs 80 + 12 + 101 = 193; at 192 the text
    // moves below.
    const int secondary = QFontMetrics(secondary_->font()).horizontalAdvance(secondary_->text()) + 1;
    return countsWidth() + rankCountsGap + secondary <= width;
}

// With counts 28 high, a drop of 12 and a text line of 16, the row is 28 high beside the counts
// and 28 + 4 + 16 = 48 with one line below.
int RankCountsLine::heightForWidth(int width) const {
    if (fitsBeside(width))
        return std::max(countsHeight(), secondary_->isHidden() ? 0 : drop_ + secondary_->sizeHint().height());
    return countsHeight() + rankCountsLineGap + secondary_->heightForWidth(width);
}

QSize RankCountsLine::sizeHint() const {
    const int width = countsWidth() + rankCountsGap + secondary_->sizeHint().width();
    return {width, heightForWidth(width)};
}

// The secondary text is left out because it can wrap below, so it doesn't keep the tile from
// getting narrower.
QSize RankCountsLine::minimumSizeHint() const {
    return {countsWidth(), countsHeight()};
}

void RankCountsLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    higher_->setGeometry(0, 0, higher_->sizeHint().width(), higher_->sizeHint().height());
    lower_->setGeometry(higher_->sizeHint().width() + rankCountsGap, 0, lower_->sizeHint().width(),
                        lower_->sizeHint().height());
    if (fitsBeside(width())) {
        const int left = countsWidth() + rankCountsGap;
        secondary_->setGeometry(left, drop_, width() - left, secondary_->sizeHint().height());
    } else {
        secondary_->setGeometry(0, countsHeight() + rankCountsLineGap, width(),
                                secondary_->heightForWidth(width()));
    }
}

} // namespace lumo
