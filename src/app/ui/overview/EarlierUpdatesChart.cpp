/*
 * Shows one bar per earlier version for its change in downloads, between a heading and an
 * explanatory footnote. The constructor lays out the fixed texts and an empty chart view, and
 * show() hands that view a description built from the history. The building is a static method
 * that needs no widget: it turns the history into rows, rows into bars and categories that share
 * an index, and then fits the scale around the heights.
 */
#include "app/ui/overview/EarlierUpdatesChart.h"

#include "app/model/overview/ImpactCardTexts.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

EarlierUpdatesChart::EarlierUpdatesChart(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new Divider(Qt::Horizontal, this));
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* title = new ThemedLabel(tr("Earlier updates"), ColorToken::text,
                                  Theme::font(TextStyle::subheadline, QFont::DemiBold), this);
    heading->addWidget(title);
    auto* note = new ThemedLabel(tr("Download change after each version went live"),
                                 ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    heading->addWidget(note);
    FirstBaseline::align(*heading, {title, note});
    heading->addStretch(1);
    column->addLayout(heading);
    view_ = new ChartView(this);
    // The height is fixed, so the card does not grow or shrink with the history.
    view_->setFixedHeight(140);
    column->addWidget(view_);
    auto* footnote = new ThemedLabel(
        tr("Go-live days for earlier updates come from your sales reports: the first day each version shows "
           "up. "
           "Updates close together get short windows. — means no downloads before it to compare with."),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    footnote->setWordWrap(true);
    column->addWidget(footnote);
}

// Builds the whole description anew on each call; nothing from an earlier history is kept here.
void EarlierUpdatesChart::show(const std::vector<ReleaseImpact>& history) {
    view_->setChart(chartDescription(history));
}

ChartDescription EarlierUpdatesChart::chartDescription(const std::vector<ReleaseImpact>& history) {
    ChartDescription chart;
    chart.accessibleName = tr("Download change after each earlier update");
    chart.x.kind = ChartXAxis::Kind::categories;
    chart.y.visible = true;
    chart.y.suffix = QStringLiteral("%");
    chart.y.wholeNumbers = true;
    chart.topInset = 14;
    chart.bottomInset = 14;
    ChartBars bars;
    bars.pixels = 56;
    bars.cornerRadius = 3;
    const auto rows = ImpactCardTexts::earlierBars(history);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // The version is added before the case without a change is handled, so that category i
        // always belongs to the bar at x = i. Adding it only for rows with a bar would shift the
        // later names.
        chart.x.categories.push_back(QString::fromStdString(row.version));
        const double x = static_cast<double>(i);
        const QString version = QString::fromStdString(row.version);
        // A version without a change is a dash over an empty place at zero, kept among the bars so
        // that the versions are read in their order.
        if (!row.change) {
            bars.bars.push_back(
                {x,
                 {},
                 ChartText{
                     QStringLiteral("—"), {ColorToken::faintText}, TextStyle::caption2, QFont::Normal, true},
                 tr("Version: %1, Change: —").arg(version)});
            continue;
        }
        // A row that is not marked as having enough takes the border colour whatever its tone, so
        // a weak result does not show as good or bad.
        const ColorToken color = row.enough ? toneColor(row.tone, ColorToken::faintText) : ColorToken::border;
        const QString label = QString::fromStdString(row.label);
        bars.bars.push_back(
            {x,
             {{row.height, {color}}},
             ChartText{label, {ColorToken::secondaryText}, TextStyle::caption2, QFont::Normal, true},
             tr("Version: %1, Change: %2").arg(version, label)});
    }
    // Room past the tallest bars for their labels, so a label under a drop clears the versions.
    double lowest = 0;
    // Both limits start at zero, so the zero line stays in range even when every version rose or
    // every one fell.
    double highest = 0;
    for (const auto& row : rows) {
        lowest = std::min(lowest, row.height);
        highest = std::max(highest, row.height);
    }
    // Heights of -20 and 40 give a scale from -27 to 54. The top is at least 10, so small rises
    // are not blown up to full height: a highest bar of 2 would give 2.7 and gets 10. With no rows
    // the scale is 0 to 10, never an empty range.
    chart.y.from = lowest * 1.35;
    chart.y.to = std::max(highest * 1.35, 10.0);
    // The bars go in ahead of the zero rule and are moved out here, so `bars` must not be used
    // after this.
    chart.marks.insert(chart.marks.begin(), ChartMark(std::move(bars)));
    ChartRule zero;
    zero.at = 0;
    zero.stroke = {{ColorToken::faintText}, 1};
    zero.spoken = tr("Zero: 0");
    chart.marks.emplace_back(std::move(zero));
    return chart;
}

} // namespace lumo
