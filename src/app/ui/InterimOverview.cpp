/*
 * Stacks a header over a card that holds the sortable keyword table and its reset control, with
 * the table's rows supplied by a KeywordTableModel that follows AppModel.
 */
#include "app/ui/InterimOverview.h"

#include "app/model/AppModel.h"
#include "app/ui/KeywordTableModel.h"
#include "app/ui/table/SortableTable.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

InterimOverview::InterimOverview(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    // Comes from the model's selection, not from `app`, so the caller must pass the selected app.
    // It is read once: a later change of cycle doesn't reach the header.
    const auto cycle = model.selectedCycle();
    layout->addWidget(new ScreenHeader(QString::fromStdString(app.name),
                                       cycle ? QString::fromStdString(cycle->summary) : QString(), nullptr,
                                       this));
    auto* card = new CardSurface(this);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 6, 1, 1);
    cardLayout->setSpacing(0);
    auto* rows = new KeywordTableModel(model, this);
    // Built before the reset row, which is laid out above it but needs the table to make its
    // control.
    keywords_ = new SortableTable(KeywordTableModel::tableID, KeywordTableModel::defaultSort(), *rows, card);
    keywords_->setMinimumHeight(240);
    auto* resetRow = new QHBoxLayout;
    resetRow->setContentsMargins(12, 0, 12, 0);
    resetRow->addStretch(1);
    resetRow->addWidget(keywords_->makeReset(tr("Most searched first"), card));
    cardLayout->addLayout(resetRow);
    cardLayout->addWidget(keywords_);
    layout->addWidget(card, 1);
}

} // namespace lumo
