/*
 * Shows whether screenshots go with the upload and which languages' sets, in a card that holds no
 * choice of its own. Clicks on the switch and the boxes go to the model, and the model's fields
 * bring the result back. `rebuildPlan` makes the rows anew when the screenshot plan changes;
 * `refresh` only sets the state of what is there, so ticking a box doesn't replace the box being
 * clicked. `rebuildPlan` ends in `refresh`, as new rows start without a tick or status.
 */
#include "app/ui/ship/ShotsSection.h"

#include "app/model/AppModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/ShipModel.h"
#include "app/model/ship/ShotSetRows.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Switch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

ShotsSection::ShotsSection(AppModel& model, QWidget* parent) : Card(parent), model_(model) {
    content().setSpacing(8);
    switch_ = new Switch(tr("Screenshots"), this);
    switch_->setFont(Theme::font(TextStyle::headline, QFont::DemiBold));
    // Only the owner's click asks the model; showing the model's value asks nothing.
    connect(switch_, &QAbstractButton::clicked, this,
            [this](bool on) { model_.ship().setShipScreenshots(on); });
    content().addWidget(switch_, 0, Qt::AlignLeft);
    off_ =
        new ThemedLabel(tr("Switch on to upload the finished screenshots too. Each language's set replaces "
                           "what's on the version now."),
                        ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    off_->setWordWrap(true);
    content().addWidget(off_);
    loading_ = new QWidget(this);
    auto* loadingRow = new QHBoxLayout(loading_);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->setSpacing(8);
    loadingRow->addWidget(new Spinner(16, loading_));
    loadingRow->addWidget(new ThemedLabel(tr("Checking screenshots against Apple's sizes…"),
                                          ColorToken::secondaryText, loading_),
                          1);
    content().addWidget(loading_);
    error_ = new ThemedLabel({}, ColorToken::bad, Theme::font(TextStyle::callout), this);
    error_->setWordWrap(true);
    content().addWidget(error_);
    // A widget of its own, so that rows, blockers and warnings can be hidden together. It has to
    // exist before the first `rebuildPlan` at the end of this constructor.
    plan_ = new QWidget(this);
    planLayout_ = new QVBoxLayout(plan_);
    planLayout_->setContentsMargins(0, 0, 0, 0);
    planLayout_->setSpacing(8);
    content().addWidget(plan_);
    using F = AppModel::Field;
    (new ModelRefresh(
         model_, {F::shotPlan}, [this] { rebuildPlan(); }, this))
        ->now();
    (new ModelRefresh(
         model_, {F::shipScreenshots, F::shotPlanLoading, F::shotPlanError, F::shotSkipped},
         [this] { refresh(); }, this))
        ->now();
}

std::vector<QCheckBox*> ShotsSection::setBoxes() const {
    std::vector<QCheckBox*> boxes;
    for (const auto& row : rows_)
        boxes.push_back(row.box);
    return boxes;
}

// Lines go into the plan's layout, so the next `rebuildPlan` clears them together with the rows.
// Call it only in the order the lines should appear.
ThemedLabel* ShotsSection::addLine(const QString& text, ColorToken color) {
    auto* line = new ThemedLabel(text, color, Theme::font(TextStyle::callout), plan_);
    line->setWordWrap(true);
    planLayout_->addWidget(line);
    return line;
}

void ShotsSection::rebuildPlan() {
    // `rows_` holds plain pointers to the boxes and pills in this layout, so it is emptied before
    // they are cleared away.
    rows_.clear();
    clearLayout(*planLayout_);
    if (const auto& plan = model_.ship().shotPlan()) {
        if (plan->sets.empty())
            addLine(tr("No finished screenshots in the Screenshots step yet."), ColorToken::secondaryText);
        for (size_t index = 0; index < plan->sets.size(); ++index) {
            const auto& set = plan->sets[index];
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            auto* box = new QCheckBox(plan_);
            box->setToolTip(QString::fromStdString(ShotSetRows::includeHelp(set.locale)));
            box->setAccessibleName(box->toolTip());
            connect(box, &QCheckBox::clicked, this, [this, locale = set.locale](bool include) {
                model_.ship().setShotSkipped(locale, include);
            });
            row->addWidget(box);
            auto* locale = new ThemedLabel(QString::fromStdString(set.locale), ColorToken::text,
                                           Theme::font(TextStyle::caption), plan_);
            // One width for all the codes lines up the texts after them from row to row.
            locale->setFixedWidth(52);
            row->addWidget(locale);
            row->addWidget(new ThemedLabel(QString::fromStdString(ShotSetRows::setText(set)),
                                           ColorToken::text, Theme::font(TextStyle::callout), plan_),
                           1);
            auto* status = new Pill({}, Tone::none, plan_);
            row->addWidget(status);
            planLayout_->addLayout(row);
            // The row keeps its position in the plan instead of a pointer to the set, which would
            // dangle once the model replaces the plan.
            rows_.push_back({set.locale, index, box, status});
        }
        for (const auto& blocker : plan->blockers)
            addLine(QString::fromStdString(blocker), ColorToken::bad);
        for (const auto& warning : plan->warnings)
            addLine(QString::fromStdString(warning), ColorToken::secondaryText);
    }
    // Also runs without a plan, so that the hidden or loading state is right in that case too.
    refresh();
}

// At most one of the four parts shows: the hint when the switch is off, otherwise loading, then
// the error, then the plan. With the switch on and no plan, error or loading, none of them does.
void ShotsSection::refresh() {
    const bool on = model_.ship().shipScreenshots();
    switch_->setChecked(on);
    const bool loading = on && model_.ship().shotPlanLoading();
    // An error left from an earlier check stays hidden while a new one is loading.
    const bool failed = on && !loading && model_.ship().shotPlanError();
    off_->setVisible(!on);
    loading_->setVisible(loading);
    error_->setVisible(failed);
    if (failed) error_->setText(QString::fromStdString(*model_.ship().shotPlanError()));
    const auto& plan = model_.ship().shotPlan();
    plan_->setVisible(on && !loading && !failed && plan);
    if (!plan) return;
    for (const auto& row : rows_) {
        // This can run after the plan has changed but before the rows are rebuilt. With three rows
        // and a new plan of two sets, the row at index 2 is passed over instead of reading past
        // the end.
        if (row.index >= plan->sets.size()) continue;
        // `setChecked` doesn't emit `clicked`, so showing the model's choice isn't sent back to it
        // as a new one.
        row.box->setChecked(!model_.ship().shotSkipped().contains(row.locale));
        const auto status = ShotSetRows::status(plan->sets[row.index], model_.ship().shotSkipped());
        row.status->set(QString::fromStdString(status.text), status.tone);
    }
}

} // namespace lumo
