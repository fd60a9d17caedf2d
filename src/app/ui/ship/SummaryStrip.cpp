/*
 * Builds one row per item, with a check, a title over its detail and a pill, all in the
 * constructor. To show other items, `ShipScreen` makes a new strip, and it makes none for an empty
 * list.
 */
#include "app/ui/ship/SummaryStrip.h"

#include "app/ui/components/CheckDot.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

SummaryStrip::SummaryStrip(const std::vector<ShipSummary::Item>& items, QWidget* parent)
    : CardSurface(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& item : items) {
        // Counts rows and dividers alike, but only zero matters: three items give three rows and
        // two dividers.
        if (layout->count() > 0) layout->addWidget(new Divider(Qt::Horizontal, this));
        auto* row = new QHBoxLayout;
        row->setContentsMargins(14, 11, 14, 11);
        row->setSpacing(12);
        row->addWidget(new CheckDot(this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(new ThemedLabel(QString::fromStdString(item.title), ColorToken::text,
                                         Theme::font(TextStyle::body, QFont::DemiBold), this));
        auto* detail = new ThemedLabel(QString::fromStdString(item.detail), ColorToken::secondaryText,
                                       Theme::font(TextStyle::caption), this);
        // A long detail is cut short on its one line, which keeps the rows equally high.
        detail->setElided(true);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        // The same for every item: the caller must pass approved parts only.
        row->addWidget(new Pill(tr("Approved"), Tone::good, this));
        layout->addLayout(row);
    }
}

} // namespace lumo
