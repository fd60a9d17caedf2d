/*
 * Fills one card once, in the constructor: a title, then a numbered row for each part of the
 * update, worked out from the proposals and the app's primary locale. A click on a row leaves the
 * widget as `stepRequested`.
 */
#include "app/ui/ship/ShipReadinessList.h"

#include "app/model/ship/ShipReadiness.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/ship/ReadinessRow.h"
#include "store/TrackedApp.h"

#include <QVBoxLayout>

namespace lumo {

ShipReadinessList::ShipReadinessList(const std::vector<Proposal>& proposals, const TrackedApp& app,
                                     QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new ThemedLabel(tr("Where each part of this update stands"), ColorToken::secondaryText,
                                      Theme::font(TextStyle::sectionTitle), this));
    auto* box = new CardSurface(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    int position = 0;
    for (const auto& row : ShipReadiness::rows(app.primaryLocale, proposals)) {
        // The number goes up only in the next statement, so the first row gets no divider: three
        // rows show 1, 2, 3 with two dividers.
        if (position > 0) rows->addWidget(new Divider(Qt::Horizontal, box));
        auto* button = new ReadinessRow(++position, row, box);
        // The step is copied, since `row` is gone by the time of a click.
        connect(button, &ReadinessRow::clicked, this,
                [this, step = row.step] { Q_EMIT stepRequested(step); });
        rows->addWidget(button);
    }
    layout->addWidget(box);
}

} // namespace lumo
