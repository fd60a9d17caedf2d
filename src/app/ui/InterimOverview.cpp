#include "app/ui/InterimOverview.h"

#include "app/model/AppModel.h"
#include "app/ui/KeywordTableModel.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo {

InterimOverview::InterimOverview(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    const auto cycle = model.selectedCycle();
    layout->addWidget(new ScreenHeader(QString::fromStdString(app.name),
                                       cycle ? QString::fromStdString(cycle->summary) : QString(), nullptr,
                                       this));
    auto* card = new CardSurface(this);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    keywords_ = new QTableView(card);
    keywords_->setModel(new KeywordTableModel(model, this));
    keywords_->setFrameShape(QFrame::NoFrame);
    keywords_->setShowGrid(false);
    keywords_->setSelectionBehavior(QAbstractItemView::SelectRows);
    keywords_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    keywords_->verticalHeader()->hide();
    keywords_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    keywords_->setMinimumHeight(240);
    cardLayout->addWidget(keywords_);
    layout->addWidget(card, 1);
}

} // namespace lumo
