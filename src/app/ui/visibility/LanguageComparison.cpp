/*
 * Compares the change in impressions between groups of countries, one row for each group. The
 * constructor builds the heading with its info tip and an empty rows layout; show() clears that
 * layout and fills it from LanguageGroups::of. groupRowOf makes a row of label, bar, figures and
 * change, and GroupChangeBar paints the bar from a fraction worked out over all the groups
 * together.
 */
#include "app/ui/visibility/LanguageComparison.h"

#include "app/model/visibility/LanguageGroups.h"
#include "app/model/review/ReviewTexts.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {
namespace {

// Kept as a plain literal and translated where the tip is built, since tr() needs a running class
// context and not a namespace constant.
const char* const languageComparisonInfo =
    "Compares the change in people seeing the app in countries whose main language this update added with "
    "every "
    "other country. If the new-language countries grew much more, the languages are likely the reason. If "
    "everywhere grew alike, something else moved it (a season, a feature, search trends).";

// A capsule from the leading edge, its length a share of the area's width.
class GroupChangeBar : public QWidget {
public:
    // The fraction and color are fixed for the bar's life, so new figures need a new bar; show()
    // rebuilds the rows for that reason.
    GroupChangeBar(double fraction, ColorToken color, QWidget* parent)
        : QWidget(parent), fraction_(fraction), color_(color) {
        setFixedHeight(18);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The length follows the current width, so resizing needs no extra code: a fraction of 0.5
        // on a width of 300 gives 150. A fraction of 0 still leaves a sliver of 2, so the row does
        // not look as if its bar were absent.
        const double length = std::max(fraction_ * width(), 2.0);
        QPainterPath capsule;
        // The capsule is 8 high in a widget of 18, which puts its top at (18 - 8) / 2 = 5 and
        // centers it on the row's text.
        capsule.addRoundedRect(QRectF(0, (height() - 8) / 2.0, length, 8), 4, 4);
        painter.fillPath(capsule, Theme::color(color_));
    }

private:
    double fraction_;
    ColorToken color_;
};

// Takes all the groups besides its own because the bar's fraction depends on the others too; a row
// cannot be sized from one group alone.
QWidget* groupRowOf(const std::vector<LanguageGroups::Group>& groups, const LanguageGroups::Group& group,
                    QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* label = new ThemedLabel(QString::fromStdString(group.label), ColorToken::text,
                                  Theme::font(TextStyle::callout), row);
    label->setFixedWidth(240);
    layout->addWidget(label);
    const auto change = ReviewTexts::changeLabel(group.before, group.after);
    // Equal figures get the border color whatever tone the label carries, so an unchanged group's
    // bar does not read as a rise or a fall.
    const ColorToken barColor =
        group.after == group.before ? ColorToken::border : toneColor(change.tone, ColorToken::faintText);
    layout->addWidget(new GroupChangeBar(LanguageGroups::barFraction(groups, group), barColor, row), 1);
    layout->addWidget(
        new ThemedLabel(QString::fromStdString(ReviewTexts::perDayText(group.before) + " \u2192 " +
                                               ReviewTexts::perDayText(group.after) + " a day"),
                        ColorToken::secondaryText, Theme::tabularFont(TextStyle::callout), row));
    auto* changeText = new ThemedLabel(QString::fromStdString(change.text),
                                       toneTextColor(change.tone, ColorToken::secondaryText),
                                       Theme::tabularFont(TextStyle::callout, QFont::DemiBold), row);
    // Fixed and right-aligned, as the label is fixed at 240, so that the changes end at the same
    // edge in every row.
    changeText->setFixedWidth(84);
    changeText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(changeText);
    return row;
}

} // namespace

LanguageComparison::LanguageComparison(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("languageComparison"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new ThemedLabel(tr("Did the new languages do it?"), ColorToken::secondaryText,
                                      Theme::font(TextStyle::sectionTitle), this));
    header->addWidget(new InfoTip(tr(languageComparisonInfo), this));
    header->addStretch(1);
    column->addLayout(header);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(8);
    column->addLayout(rows_);
}

void LanguageComparison::show(const VisibilityImpact& analysis) {
    // Clearing first lets show() be called again with new figures without stacking new rows under
    // old ones. The heading lies outside this layout and stays.
    clearLayout(*rows_);
    const auto groups = LanguageGroups::of(analysis);
    for (const auto& group : groups)
        rows_->addWidget(groupRowOf(groups, group, this));
}

} // namespace lumo
