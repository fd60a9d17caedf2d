/*
 * Shows the watched rivals with a table of their keyword ranks, proposes further ones and takes a
 * typed link or ID. The constructor builds the fixed frame; refresh() then fills it from the
 * keywords model and has to be called again after the model changes. It keeps copies of what it
 * last showed and remakes chips, table or rows when those differ, which spares icons, sorting and
 * column work. Clicks and entries go to the model, and their effect appears here with a later
 * refresh().
 */
#include "app/ui/overview/RivalsCard.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/overview/RivalsTable.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/RivalChip.h"
#include "app/ui/overview/RivalsTableModel.h"
#include "app/ui/overview/WatchedRivalChip.h"
#include "app/ui/table/SortableTable.h"
#include "research/Rivals.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorotask.h>

namespace lumo {

namespace {

// Watch and unwatch run on after the card goes: they belong to the model.
QCoro::Task<> rivalsCardWatch(AppModel* model, int64_t id, QPointer<QLineEdit> entry) {
    // The model is held by a plain pointer across this wait, so it has to outlive the request. The
    // field is a QPointer, which turns null if the card is destroyed meanwhile.
    const bool watched = co_await model->keywords().watchRival(id);
    // After a failure the text stays, so the user can correct it. The suggestion chips pass a null
    // entry, as they have no field to clear.
    if (watched && entry) entry->clear();
}

} // namespace

RivalsCard::RivalsCard(AppModel& model, const TrackedApp& app, QWidget* parent)
    : Card(parent), model_(model), app_(app) {
    setObjectName(QStringLiteral("rivals"));
    auto& column = content();
    column.setSpacing(10);
    column.addWidget(makeHeader());
    suggestions_ = new QWidget(this);
    auto* suggestions = new QVBoxLayout(suggestions_);
    suggestions->setContentsMargins(0, 0, 0, 0);
    suggestions->setSpacing(6);
    suggestions->addWidget(new ThemedLabel(tr("Beating you in search"), ColorToken::secondaryText,
                                           Theme::font(TextStyle::sectionTitle), suggestions_));
    auto* chips = new QWidget(suggestions_);
    suggestionChips_ = new FlowLayout(8, chips);
    suggestions->addWidget(chips);
    column.addWidget(suggestions_);
    watched_ = new QWidget(this);
    watchedChips_ = new QHBoxLayout(watched_);
    watchedChips_->setContentsMargins(0, 0, 0, 0);
    watchedChips_->setSpacing(6);
    column.addWidget(watched_);
    tablePlace_ = new QWidget(this);
    auto* table = new QVBoxLayout(tablePlace_);
    table->setContentsMargins(0, 0, 0, 0);
    column.addWidget(tablePlace_);
    column.addWidget(makeFooter());
    error_ = new ThemedLabel({}, ColorToken::bad, Theme::font(TextStyle::caption), this);
    error_->setWordWrap(true);
    column.addWidget(error_);
    // Requested here, once per card, and not in refresh(). The suggestions are worked out from
    // these shots, so they can appear some time after the card does.
    if (!app_.countries.empty()) model_.keywords().loadRivalShots(model_.homeCountry());
}

// The table goes before the rows it shows.
RivalsCard::~RivalsCard() {
    // Without this, rows_ would be destroyed first, as a member, while the table, as a child
    // widget, would live on until the QWidget base is torn down, still pointing at its model.
    delete table_;
}

QWidget* RivalsCard::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title = new CardHeader(tr("Rivals"), header);
    title->setSpacing(4, 2);
    subtitle_ = &title->addLine({}, ColorToken::secondaryText, Theme::font(TextStyle::caption));
    entry_ = new QLineEdit(header);
    entry_->setPlaceholderText(tr("App Store link or ID"));
    entry_->setAccessibleName(entry_->placeholderText());
    entry_->setFixedWidth(220);
    watch_ = new ActionButton(tr("Watch"), ActionButton::Style::bordered, header);
    // The title, the field's text and the button's stand on one first baseline, the lowest of them.
    const int titleBaseline = static_cast<int>(QFontMetrics(title->title().font()).ascent());
    const int entryBaseline = FirstBaseline::centredLine(entry_->sizeHint().height(), entry_->font());
    const int watchBaseline = FirstBaseline::centredLine(watch_->sizeHint().height(), watch_->font());
    // With baselines at 20, 18 and 16 the common one is 20: the title stays put, the field drops
    // by 2 and the button by 4.
    const int baseline = std::max({titleBaseline, entryBaseline, watchBaseline});
    title->setContentsMargins(0, baseline - titleBaseline, 0, 0);
    row->addWidget(title, 1, Qt::AlignTop);
    row->addLayout(FirstBaseline::dropped(entry_, baseline - entryBaseline));
    row->addLayout(FirstBaseline::dropped(watch_, baseline - watchBaseline));
    connect(entry_, &QLineEdit::textChanged, this, &RivalsCard::refreshWatchEnabled);
    // Return arrives here whether or not the button is enabled, so submit() parses the text again
    // for itself.
    connect(entry_, &QLineEdit::returnPressed, this, &RivalsCard::submit);
    connect(watch_, &QPushButton::clicked, this, &RivalsCard::submit);
    return header;
}

QWidget* RivalsCard::makeFooter() {
    footer_ = new QWidget(this);
    auto* row = new QHBoxLayout(footer_);
    row->setContentsMargins(0, 0, 0, 0);
    showAll_ = new ActionButton({}, ActionButton::Style::link, footer_);
    // The choice is kept on the card, not in the table, so it survives a rebuild of the table.
    connect(showAll_, &QPushButton::clicked, this, [this] {
        showAllRows_ = !showAllRows_;
        refreshTableRows();
    });
    row->addWidget(showAll_);
    row->addStretch(1);
    row->addWidget(new ThemedLabel(
        tr("— not in results · ? not measured yet (checks from before watching only know the top 10)"),
        ColorToken::faintText, Theme::font(TextStyle::caption2), footer_));
    return footer_;
}

void RivalsCard::submit() {
    const auto id = Rivals::parseID(entry_->text().toStdString());
    // Text that holds no ID is ignored without a message.
    if (!id) return;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without its handle.
    rivalsCardWatch(&model_, *id, entry_);
}

// Needs both a readable ID and room below the limit. It runs on typing and also from refresh(),
// because the number of rivals can change while the text stays the same.
void RivalsCard::refreshWatchEnabled() {
    watch_->setEnabled(Rivals::parseID(entry_->text().toStdString()).has_value() &&
                       model_.keywords().rivals().size() < Rivals::limit);
}

// Brings the card in line with the model. The rows are dereferenced straight away, so rivalRows()
// has to return something even when no rival is watched. With no rivals, the chips, table and
// footer are hidden but kept.
void RivalsCard::refresh() {
    const auto rows = model_.keywords().rivalRows();
    subtitle_->setText(QString::fromStdString(RivalsTable::subtitle(*rows, model_.keywords().rivals().size())));
    refreshWatchEnabled();
    refreshSuggestions();
    const bool watching = !model_.keywords().rivals().empty();
    watched_->setVisible(watching);
    tablePlace_->setVisible(watching);
    footer_->setVisible(watching);
    if (watching) {
        // The columns follow the watched rivals; a change of ranks alone keeps the table and its sort.
        if (!table_ || tableRivals_ != model_.keywords().rivals()) {
            refreshWatched();
            rebuildTable();
        }
        // The rows' cells are made again only when the workers hand over new rows.
        if (rows != tableRows_) {
            tableRows_ = rows;
            rows_->setRows(*rows);
        }
        refreshTableRows();
    }
    const auto& error = model_.keywords().rivalError();
    // Set on each refresh, outside the watching branch, so an error shows even with no rivals and
    // disappears once the model has none.
    error_->setVisible(error.has_value());
    error_->setText(error ? QString::fromStdString(*error) : QString());
}

void RivalsCard::refreshSuggestions() {
    const auto shown = RivalsTable::suggestions(model_.keywords().rivalShots(), app_.storeID, model_.keywords().rivals());
    // Set before the early return below, since the limit can be reached or left while the list of
    // suggestions stays the same.
    suggestions_->setVisible(!shown.empty() && model_.keywords().rivals().size() < Rivals::limit);
    // New ranks leave the chips and their icons as they are.
    if (shown == suggestionsShown_) return;
    suggestionsShown_ = shown;
    clearLayout(*suggestionChips_);
    for (const StoreApp& app : shown) {
        auto* chip = new RivalChip(app, suggestionChips_->parentWidget());
        // The model pointer and ID are captured by value, because the loop's app reference is gone
        // by the time of the click.
        connect(chip, &QAbstractButton::clicked, this,
                [model = &model_, id = app.id] { rivalsCardWatch(model, id, nullptr); });
        suggestionChips_->addWidget(chip);
    }
}

void RivalsCard::refreshWatched() {
    clearLayout(*watchedChips_);
    for (const Rival& rival : model_.keywords().rivals()) {
        auto* chip = new WatchedRivalChip(rival, watched_);
        // The chip is its own context object, so the connection ends with it when the chips are
        // remade.
        connect(chip, &WatchedRivalChip::unwatchRequested, chip,
                [model = &model_](int64_t id) { model->keywords().unwatchRival(id); });
        watchedChips_->addWidget(chip);
    }
    // Takes up the spare width, so the chips stay together on the left.
    watchedChips_->addStretch(1);
}

// Makes the table anew for the current rivals. The order matters: the old table goes before rows_
// is replaced, because it refers to that model, and the new model has to exist before the new
// table is built on it.
void RivalsCard::rebuildTable() {
    // The reset link lies in the table's header and goes with it.
    delete table_;
    // This copy is what refresh() compares with the model to notice that the rivals have changed.
    tableRivals_ = model_.keywords().rivals();
    rows_ = std::make_unique<RivalsTableModel>(tableRivals_);
    tableRows_.reset();
    table_ = new SortableTable("rivals", RivalsTable::defaultSort(), *rows_, tablePlace_);
    table_->setAccessibleName(tr("Keyword ranks against watched competitors"));
    table_->setSpacing(TableSpacing::grid(12, 5));
    // Limited before its rows arrive, so its columns fit the rows it shows, not all of them.
    table_->setShownRows(shownRowLimit());
    table_->fitColumnsToContents();
    reset_ = table_->makeResetBeside(0, tr("Popularity, high to low"));
    tablePlace_->layout()->addWidget(table_);
}

// No value means no limit, so the expanded table shows every row.
std::optional<int> RivalsCard::shownRowLimit() const {
    return showAllRows_ ? std::nullopt : std::optional(RivalsTable::collapsedRows);
}

// Needs rows_ and table_ to exist; refresh() sees to that before calling. It also serves the
// footer link, which changes how many rows are shown without touching the row model.
void RivalsCard::refreshTableRows() {
    const size_t count = rows_->rows().size();
    table_->setShownRows(shownRowLimit());
    // Taken after the limit is set, and fixed so that the card grows or shrinks with the table.
    table_->setFixedHeight(table_->fullHeight());
    // The count is that of the whole row model, not of the rows shown. Without a label there is
    // nothing to expand or collapse, so the link is hidden.
    const auto label = RivalsTable::showAllLabel(count, showAllRows_);
    showAll_->setVisible(label.has_value());
    if (label) showAll_->setText(QString::fromStdString(*label));
}

} // namespace lumo
