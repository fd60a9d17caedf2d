/*
 * Builds the page of tracked apps and rebuilds it whole when the data it shows changes. Model
 * changes go through scheduleRebuild(), which gathers a burst into one pass and compares the row
 * model's table with the copy kept from the last build. Sorting and resizing take a shorter path:
 * they keep the page and replace just the header row, while a reset of the row model sizes the
 * list again. The row model belongs to the view and outlives each table card, so the card can be
 * thrown away while the sort and column widths stay.
 */
#include "app/ui/allapps/AllAppsView.h"

#include "app/model/AppModel.h"
#include "app/model/FigureExplanations.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/allapps/AllAppsListModel.h"
#include "app/ui/allapps/AllAppsListView.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/RowHover.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/StatGroup.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/table/SortFade.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The table's own sideways scroll: the page keeps to the window's width and only the table, which
// needs more than a narrow window has, scrolls. As tall as the table, and its bar when it shows.
class AllAppsTableScroll : public QScrollArea {
public:
    // The height is Fixed, so the layout takes it from sizeHint(). That hint depends on whether
    // the sideways bar is needed, so each change of the bar's range asks the layout to read it
    // again.
    explicit AllAppsTableScroll(QWidget* parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The card's surface shows through.
        viewport()->setAutoFillBackground(false);
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override {
        // A maximum above 0 means the table is wider than the viewport. A table 400 high with a
        // bar 14 high then asks for 414, so the bar doesn't take room from the last row.
        const int bar = horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
        return {QScrollArea::sizeHint().width(), (widget() ? widget()->sizeHint().height() : 0) + bar};
    }
    // A least width of 0 lets the page become narrower than the table, which then scrolls.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

} // namespace

// The row model is made first and the page built last, because rebuild() reads the one and fills
// the layout made in between.
AllAppsView::AllAppsView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), rows_(new AllAppsListModel(model.portfolio(), model.schedule(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pane takes the focus to scroll; a screen reader hears which pane it is.
    scroll->setAccessibleName(tr("All apps"));
    page_ = new FilledArea(ColorToken::background, scroll);
    content_ = new QVBoxLayout(page_);
    content_->setContentsMargins(24, 24, 24, 24);
    content_->setSpacing(16);
    scroll->setWidget(page_);
    layout->addWidget(scroll);
    setWindowTitle(tr("All apps"));
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::apps || field == F::cycles || field == F::lumoWork || field == F::appStats ||
            field == F::appScores || field == F::appImpacts || field == F::appsFilter)
            scheduleRebuild();
    });
    rebuild();
}

void AllAppsView::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // A zero timer runs once control is back in the event loop, so five fields announced in one go
    // cost one comparison. The flag drops before the rebuild, so a change announced during it can
    // schedule the next.
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        if (rows_->table() != shown_) rebuild();
    });
}

void AllAppsView::rebuild() {
    shown_ = rows_->table();
    if (tableCard_) {
        // The table may be the sender of the change being handled: out of the page now, gone later.
        content_->removeWidget(tableCard_);
        tableCard_->hide();
        tableCard_->setParent(nullptr);
        tableCard_->deleteLater();
    }
    clearLayout(*content_);
    // Timers queued for the old page may still fire. replaceHeaderRow(), sizeTable() and the
    // resize handler test these pointers and do nothing while they are null.
    tableCard_ = nullptr;
    tableScroll_ = nullptr;
    tableBody_ = nullptr;
    table_ = nullptr;
    filter_ = nullptr;
    // With no apps the page ends here and the pointers stay null, so table(), tableScroll() and
    // filter() may be called only when there is at least one app.
    if (model_.portfolio().apps().empty()) {
        auto* empty = new QWidget(page_);
        auto* column = new QVBoxLayout(empty);
        column->setAlignment(Qt::AlignCenter);
        column->addWidget(new SymbolView(QStringLiteral("square.stack"), ColorToken::faintText, 40, empty), 0,
                          Qt::AlignHCenter);
        column->addWidget(
            new ThemedLabel(tr("No apps yet"), ColorToken::text, Theme::font(TextStyle::figure, QFont::Bold), empty), 0,
            Qt::AlignHCenter);
        column->addWidget(
            new ThemedLabel(tr("Pick an app in the sidebar and press Start to begin checking its ranks."),
                            ColorToken::secondaryText, Theme::font(TextStyle::body), empty),
            0, Qt::AlignHCenter);
        content_->addWidget(empty, 1);
        return;
    }
    const AllAppsTable table = rows_->table();
    content_->addWidget(
        new ScreenHeader(tr("All apps"), QString::fromStdString(table.summaryLine()), nullptr, page_));
    if (QWidget* needs = makeNeedsYouCard()) content_->addWidget(needs);
    content_->addWidget(makeFilterBar());
    content_->addWidget(makeStats());
    content_->addWidget(makeTableCard());
    content_->addStretch(1);
}

// Gives null when no app waits, and the caller then adds nothing, so no gap is left in the page.
// Otherwise the card has one row per waiting app, with its button chosen by what the app waits
// for.
QWidget* AllAppsView::makeNeedsYouCard() {
    const AllAppsTable table = rows_->table();
    const std::vector<TrackedApp> waiting = table.waitingApps();
    if (waiting.empty()) return nullptr;
    auto* card = new CardSurface(page_);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (size_t i = 0; i < waiting.size(); ++i) {
        const TrackedApp& app = waiting[i];
        const Cycle& cycle = *table.cycleOf(app.id);
        auto* row = new QWidget(card);
        // Each row's "Answer" is heard with the app it answers for.
        Accessibility::makeGroup(*row, QString::fromStdString(app.name));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 9, 14, 9);
        line->setSpacing(10);
        // A question wins over a rejected version: an app with both gets the okay dot, its
        // question as the text and the Answer button. A rejection without a question gets the bad
        // dot and the cycle's summary.
        const bool rejected =
            !cycle.question && cycle.pending && cycle.pending->kind() == PendingVersion::Kind::rejected;
        line->addWidget(new StatusDot(rejected ? Tone::bad : Tone::okay, std::nullopt, row));
        line->addWidget(new AppIcon(app.iconURL, 22, QString::fromStdString(app.name), row));
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        auto* name = new ThemedLabel(QString::fromStdString(app.name), ColorToken::text,
                                     Theme::font(TextStyle::callout, QFont::DemiBold), row);
        name->setElided(true);
        auto* detail = new ThemedLabel(QString::fromStdString(cycle.question.value_or(cycle.summary)),
                                       ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
        detail->setLineLimit(2);
        texts->addWidget(name);
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        // The link is offered only without a question. An app with neither question nor link still
        // gets a button, Answer, which opens the app here.
        const auto url = cycle.question ? std::nullopt : AllAppsTable::connectURL(app);
        if (url) {
            auto* open = new ActionButton(tr("Open App Store Connect"), ActionButton::Style::bordered, row);
            connect(open, &QPushButton::clicked, this,
                    [link = QString::fromStdString(*url)] { QDesktopServices::openUrl(QUrl(link)); });
            line->addWidget(open);
        } else {
            auto* answer = new ActionButton(tr("Answer"), ActionButton::Style::prominent, row);
            // Heard with the question it answers, which stands beside it.
            answer->setAccessibleName(
                tr("Answer: %1").arg(QString::fromStdString(cycle.question.value_or(cycle.summary))));
            connect(answer, &QPushButton::clicked, this, [this, id = app.id] { openApp(id); });
            line->addWidget(answer);
        }
        column->addWidget(row);
        // Dividers stand between rows only: three apps get two.
        if (i + 1 < waiting.size()) column->addWidget(new Divider(Qt::Horizontal, card));
    }
    return card;
}

QWidget* AllAppsView::makeFilterBar() {
    const AllAppsTable table = rows_->table();
    auto* bar = new QWidget(page_);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    std::vector<QString> labels;
    for (const std::string& label : table.filterLabels())
        labels.push_back(QString::fromStdString(label));
    // The picker works in positions and the model in AppsFilter values, and plain casts turn one
    // into the other both ways. filterLabels() must therefore keep the order of the enum, or a
    // press would set another filter than its label says.
    auto* segments = new SegmentedPicker(labels, static_cast<int>(table.effectiveFilter()), bar);
    segments->setAccessibleName(tr("Show"));
    filter_ = segments;
    connect(segments, &SegmentedPicker::picked, this, [this](int id) {
        // Rebuilding deletes the clicked segment; do it after the click is handled.
        QTimer::singleShot(0, this, [this, id] { model_.setAppsFilter(static_cast<AppsFilter>(id)); });
    });
    row->addWidget(segments);
    row->addWidget(new InfoTip(QString::fromUtf8(AllAppsTable::filterInfo()), bar));
    row->addStretch(1);
    return bar;
}

QWidget* AllAppsView::makeStats() {
    return new StatGroup(rows_->table().summaryStats(), page_);
}

// Needs tableBody_ and tableScroll_ to be set, and reads the column widths and the choice of rank
// columns as they are now. When the widths change, replaceHeaderRow() makes a new header rather
// than adjusting this one.
QWidget* AllAppsView::makeHeaderRow() {
    auto* header = new QWidget(tableBody_);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 8);
    row->setSpacing(8);
    const SortBinding binding = SortFade::fading(
        {[this] { return rows_->sort(); }, [this](const TableSort& sort) { rows_->setSort(sort); }},
        *tableScroll_);
    auto* appHeader = new QWidget(header);
    auto* appRow = new QHBoxLayout(appHeader);
    appRow->setContentsMargins(0, 0, 0, 0);
    appRow->setSpacing(6);
    appRow->addWidget(new SortHeader(tr("App"), "app", false, binding, Qt::AlignLeft, appHeader));
    appRow->addWidget(new SortReset(binding, AllAppsTable::defaultSort(), tr("Needs you first"), appHeader));
    appRow->addStretch(1);
    appHeader->setMinimumWidth(AllAppsWidths::appMinimum);
    // Only this column stretches: it takes the width the fixed columns leave, down to its minimum.
    row->addWidget(appHeader, 1);
    const bool rankColumns = rows_->table().showsRankColumns();
    const struct {
        const char* title;
        const char* key;
        bool numeric;
        AllAppsColumn column;
        std::string help;
    } columns[] = {
        {"Stage", "stage", false, AllAppsColumn::stage,
         "Where the app is in Lumo's cycle: Research keywords → Publish a new listing → Wait for ranks to "
         "settle → "
         "Compare before and after → Adjust."},
        {"Score", "score", true, AllAppsColumn::score, AllAppsTable::listingScoreText()},
        {"Top 10", "top10", true, AllAppsColumn::top10, AllAppsTable::top10Text()},
        {"Moves", "moves", true, AllAppsColumn::moves, ""},
        {"Downloads", "downloads", true, AllAppsColumn::downloads, FigureExplanations::firstDownloads},
        {"Next check", "next", true, AllAppsColumn::next,
         "Lumo re-checks every keyword about once a week while the app is open. Checks are spaced out to "
         "respect "
         "Apple's limits."},
    };
    // Without rank columns Top 10 and Moves are passed over, leaving four of the six beside App.
    for (const auto& column : columns) {
        if (!rankColumns && (column.column == AllAppsColumn::top10 || column.column == AllAppsColumn::moves))
            continue;
        auto* sortHeader =
            new SortHeader(tr(column.title), column.key, column.numeric, binding,
                           column.column == AllAppsColumn::stage ? Qt::AlignLeft : Qt::AlignRight, header);
        sortHeader->setObjectName(QString::fromUtf8(column.key));
        sortHeader->setFixedWidth(rows_->widths().width(column.column));
        if (!column.help.empty()) sortHeader->setToolTip(plainText(QString::fromStdString(column.help)));
        row->addWidget(sortHeader);
    }
    return header;
}

// Works from the outside in: the scroll area and the body must be stored before makeHeaderRow()
// runs, as it uses both. The empty message and the list both go into the column, and sizeTable()
// shows one of them by the row count.
QWidget* AllAppsView::makeTableCard() {
    tableCard_ = new CardSurface(page_);
    auto* card = new QVBoxLayout(tableCard_);
    card->setContentsMargins(0, 0, 0, 0);
    tableScroll_ = new AllAppsTableScroll(tableCard_);
    // It takes the focus to scroll a wide table sideways; a screen reader hears what it holds.
    tableScroll_->setAccessibleName(tr("Apps table"));
    card->addWidget(tableScroll_);
    tableBody_ = new QWidget(tableScroll_);
    auto* column = new QVBoxLayout(tableBody_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    headerRow_ = makeHeaderRow();
    column->addWidget(headerRow_);
    column->addWidget(new Divider(Qt::Horizontal, tableBody_));
    const AllAppsTable table = rows_->table();
    auto* empty = new ThemedLabel(QString::fromStdString(table.emptyMessage()), ColorToken::secondaryText,
                                  Theme::font(TextStyle::callout), tableBody_);
    empty->setContentsMargins(14, 14, 14, 14);
    empty->setWordWrap(true);
    emptyMessage_ = empty;
    column->addWidget(empty);
    auto* list = new AllAppsListView(*rows_, tableBody_);
    list->setAccessibleName(tr("Apps"));
    table_ = list;
    // A view doesn't own its item delegate, so the table is made its parent and takes it along
    // when the card is deleted.
    auto* delegate = new AllAppsDelegate(*rows_, table_);
    delegate->setHover(new RowHover(*table_));
    table_->setItemDelegate(delegate);
    table_->setFrameShape(QFrame::NoFrame);
    // Without tracking, mouse moves arrive only while a button is held, and the hover fill
    // couldn't follow the pointer.
    table_->setMouseTracking(true);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are pressed, not selected. The current row still moves with the arrow keys, and it is
    // the one Return opens.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setAutoFillBackground(false);
    table_->viewport()->setAutoFillBackground(false);
    table_->setCursor(Qt::PointingHandCursor);
    table_->setResizeMode(QListView::Adjust);
    column->addWidget(table_);
    column->addStretch(1);
    tableScroll_->setWidget(tableBody_);
    connect(list, &AllAppsListView::opened, this,
            [this](const QString& appID) { openApp(appID.toStdString()); });
    // Tied to the card, so the connection ends when a rebuild deletes it.
    connect(rows_, &QAbstractItemModel::modelReset, tableCard_, [this] { sizeTable(); });
    connect(rows_, &AllAppsListModel::sortChanged, this,
            [this] { QTimer::singleShot(0, this, &AllAppsView::replaceHeaderRow); });
    tableCard_->installEventFilter(this);
    sizeTable();
    return tableCard_;
}

// Deletes the old header at once, so it must not be called from within a header's own click. Both
// callers here reach it through a zero timer.
void AllAppsView::replaceHeaderRow() {
    if (!tableCard_) return;
    QWidget* fresh = makeHeaderRow();
    // The layout hands back the old row's item: it is ours to delete.
    delete static_cast<QVBoxLayout*>(tableBody_->layout())->replaceWidget(headerRow_, fresh);
    delete headerRow_;
    headerRow_ = fresh;
    // A child given to a parent already on screen stays hidden until it is shown.
    headerRow_->show();
}

void AllAppsView::sizeTable() {
    if (!table_) return;
    const int rows = rows_->rowCount();
    emptyMessage_->setVisible(rows == 0);
    table_->setVisible(rows > 0);
    // Rows whose name or line wraps are taller: the list is as tall as all of them, never scrolling.
    int height = 0;
    // Heights are added row by row at the list's present width. Rows of 62, 62 and 80 add up to
    // 204, and the list is then fixed at 206.
    for (const AllAppsRow& row : rows_->rows())
        height += AllAppsDelegate::heightOf(row, table_->viewport()->width());
    table_->setFixedHeight(height + 2);
    // The body takes its new size first. The scroll area then has the page's layout ask for its
    // height again, which sizeHint() reads from the body.
    tableBody_->adjustSize();
    tableScroll_->updateGeometry();
}

// The card's width sets the column widths. The work waits for the event loop, so the header isn't
// deleted in the middle of the card's resize, and the event itself is passed on.
bool AllAppsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tableCard_ && event->type() == QEvent::Resize) {
        const double width = tableCard_->width();
        QTimer::singleShot(0, this, [this, width] {
            if (!tableCard_) return;
            const AllAppsWidths before = rows_->widths();
            rows_->setTableWidth(width);
            // A resize that leaves the widths as they were keeps the header.
            if (!(before == rows_->widths())) replaceHeaderRow();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// The step is set before the app is selected, and only when it differs, so the app opens on its
// overview whichever step was open before.
void AllAppsView::openApp(const std::string& appID) {
    if (model_.step() != Step::overview) model_.setStep(Step::overview);
    model_.setSelectedAppID(appID);
}

} // namespace lumo
