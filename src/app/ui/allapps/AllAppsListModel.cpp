/*
 * Turns the portfolio into sorted rows for the all-apps list and paints, measures and describes
 * them. A portfolio change, a new sort or a new width leads to rebuild(), which takes a fresh
 * table, fits the column widths and refills rows_. The delegate reads those rows by index and
 * works out cell positions with the same helpers for painting, row height and tooltips, so a
 * change to the geometry reaches the three together. Texts that depend on time are worked out when
 * asked for, from the model's clock.
 */
#include "app/ui/allapps/AllAppsListModel.h"

#include "app/model/PortfolioModel.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/FocusRing.h"
#include "app/ui/components/HoverHighlight.h"
#include "app/ui/components/LimitedText.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/RowHover.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"
#include "base/Clock.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace lumo {

namespace {

// The cells of a row from its left edge: the App cell, then each shown column.
struct AllAppsCells {
    QRect app;
    // Left to right; a column the row does not show is absent, not empty.
    std::vector<std::pair<AllAppsColumn, QRect>> columns;
};

// Columns are placed from the right edge inwards at their fitted widths, and the App cell takes
// what is left.
AllAppsCells allAppsCells(const QRect& row, const AllAppsRow& data) {
    AllAppsCells cells;
    const QRect inner = row.adjusted(AllAppsWidths::inset, 10, -AllAppsWidths::inset, -10);
    // QRect::right() is the last pixel inside, so one is added to get the edge just past it. With
    // that edge at 800, a column 90 wide covers 710 to 799, and the next one ends a spacing before
    // 710.
    int right = inner.right() + 1;
    std::vector<std::pair<AllAppsColumn, QRect>> reversed;
    for (auto it = AllAppsWidths::columns.rbegin(); it != AllAppsWidths::columns.rend(); ++it) {
        const AllAppsColumn column = *it;
        if ((column == AllAppsColumn::top10 && !data.showTop10) || (column == AllAppsColumn::moves && !data.showMoves))
            continue;
        const int width = data.widths.width(column);
        reversed.emplace_back(column, QRect(right - width, inner.top(), width, inner.height()));
        right -= width + AllAppsWidths::spacing;
    }
    cells.columns.assign(reversed.rbegin(), reversed.rend());
    // The spacing after the App cell is already taken off `right`. In a narrow row the minimum
    // wins, and the cell can then reach under the first column.
    cells.app = QRect(inner.left(), inner.top(), std::max(AllAppsWidths::appMinimum, right - inner.left()),
                      inner.height());
    return cells;
}

constexpr int allAppsNameLines = 2;
constexpr int allAppsLineLines = 2;
constexpr int allAppsIconSide = 28;
// Name and line start 38 px into the App cell: the 28 px icon and a gap of 10.
constexpr int allAppsTextIndent = allAppsIconSide + 10;

QFont allAppsNameFont() {
    return Theme::font(TextStyle::body, QFont::Medium);
}

// The name over the line of what Lumo did and where: each wraps to at most two lines, the two
// centred together in the App cell.
struct AllAppsTexts {
    QRect name;
    QRect line;
};

AllAppsTexts allAppsTexts(const QRect& app, const AllAppsRow& row) {
    // Keeps the wrapping width positive when the cell is no wider than the icon and its gap.
    const int width = std::max(1, app.width() - allAppsTextIndent);
    const QFont caption = Theme::font(TextStyle::caption);
    const int nameHeight = LimitedText::lineCount(QString::fromStdString(row.app.name), allAppsNameFont(),
                                                  width, allAppsNameLines) *
                           QFontMetrics(allAppsNameFont()).lineSpacing();
    const int lineHeight =
        LimitedText::lineCount(QString::fromStdString(row.appLine()), caption, width, allAppsLineLines) *
        QFontMetrics(caption).lineSpacing();
    const int top = app.center().y() - (nameHeight + 1 + lineHeight) / 2;
    const int left = app.left() + allAppsTextIndent;
    return {QRect(left, top, width, nameHeight), QRect(left, top + nameHeight + 1, width, lineHeight)};
}

// The text is cut to the box's width before drawing, so a long value does not run into the next
// column.
void allAppsText(QPainter& painter, const QRect& box, const QString& text, ColorToken color, const QFont& font,
                 int flags) {
    painter.setFont(font);
    painter.setPen(Theme::color(color));
    painter.drawText(box, flags, RowText::cut(text, font, box.width()));
}

// The dot is 7 px across; callers pass its centre, 3.5 px in from the edge they want it to touch.
void allAppsDot(QPainter& painter, QPointF centre, Tone tone) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(toneColor(tone, ColorToken::faintText)));
    painter.drawEllipse(centre, 3.5, 3.5);
}

} // namespace

AllAppsListModel::AllAppsListModel(const PortfolioModel& portfolio, const Clock& clock, QObject* parent)
    : QAbstractListModel(parent), portfolio_(portfolio), clock_(clock),
      sort_(TableSort::initial(AllAppsTable::tableID, AllAppsTable::defaultSort())) {
    connect(&portfolio_, &PortfolioModel::changed, this, [this](ModelField field) {
        using F = ModelField;
        // These are the fields table() copies. One added there has to be added here as well, or
        // the list will not follow its changes.
        if (field == F::apps || field == F::cycles || field == F::lumoWork || field == F::appStats ||
            field == F::appScores || field == F::appImpacts || field == F::appsFilter)
            rebuild();
    });
    connect(&IconCache::shared(), &IconCache::loaded, this, [this] {
        // An arriving icon changes only pixels, so a repaint is enough and a reset, which would
        // drop the view's selection, is avoided. Without rows there is no valid index to report.
        if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
    rebuild();
}

AllAppsTable AllAppsListModel::table() const {
    AllAppsTable table;
    table.apps = portfolio_.apps();
    table.cycles = portfolio_.cycles();
    table.lumoWork = portfolio_.lumoWork();
    table.appStats = portfolio_.appStats();
    table.appScores = portfolio_.appScores();
    table.appImpacts = portfolio_.appImpacts();
    table.appsFilter = portfolio_.appsFilter();
    return table;
}

double AllAppsListModel::now() const {
    return clock_.now();
}

// An unchanged sort returns early, sparing a reset and a write. Otherwise the rows are already in
// the new order when sortChanged goes out.
void AllAppsListModel::setSort(const TableSort& sort) {
    if (sort == sort_) return;
    sort_ = sort;
    TableSort::remember(AllAppsTable::tableID, sort_);
    rebuild();
    Q_EMIT sortChanged();
}

// Each row carries its column widths, so a new width means building the rows again.
void AllAppsListModel::setTableWidth(double width) {
    tableWidth_ = width;
    rebuild();
}

void AllAppsListModel::rebuild() {
    const AllAppsTable current = table();
    const bool rankColumns = current.showsRankColumns();
    // One flag decides both the top-10 and the moves column, so they appear or vanish together in
    // the whole list.
    widths_ = AllAppsWidths::fit(rankColumns, rankColumns, tableWidth_);
    // A view may not see rows_ half filled: it is changed only between the begin and end calls, as
    // Qt requires of a model reset.
    beginResetModel();
    rows_.clear();
    for (const TrackedApp& app : current.sortedApps(sort_)) {
        rows_.push_back(current.row(app, widths_, rankColumns));
        // The callback is empty because the repaint comes from the IconCache::loaded connection
        // made in the constructor.
        IconCache::shared().icon(app.iconURL, this, [](std::optional<IconCache::Icon>) {});
    }
    endResetModel();
}

int AllAppsListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has children only under the invalid root index; a row itself has none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant AllAppsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AllAppsRow& row = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(row.app.name);
    if (role == Qt::AccessibleDescriptionRole) return spokenCells(row);
    // The app's id, for callers that need to know which app a row stands for whatever the sort
    // order.
    if (role == Qt::UserRole) return QString::fromStdString(row.app.id);
    return {};
}

// What a screen reader hears after a row's name: every painted cell, each named by its column.
QString AllAppsListModel::spokenCells(const AllAppsRow& row) const {
    QStringList parts{QString::fromStdString(row.appLine())};
    QString stage = tr("Stage %1").arg(QString::fromStdString(row.stageLabel()));
    if (row.cycle && row.cycle->question) stage += tr(", Question for you");
    // Follows the painted stage cell: a wait bar replaces the detail text, and an empty detail
    // adds nothing, not even a comma.
    if (const auto bar = row.waitBar())
        stage += tr(", %1 out of 100").arg(*bar);
    else if (const std::string detail = row.stageDetail(now()); !detail.empty())
        stage += QStringLiteral(", ") + QString::fromStdString(detail);
    parts << stage;
    parts << tr("Score %1").arg(row.score ? QString::number(*row.score) : QString::fromStdString(row.scoreCell().text));
    // The two optional columns are spoken under the same flags that allAppsCells() uses to place
    // them.
    if (row.showTop10) parts << tr("Top 10 %1").arg(QString::fromStdString(row.top10Cell().text));
    if (row.showMoves) {
        QStringList moves;
        for (const CellText& part : row.movesCell())
            moves << QString::fromStdString(part.text);
        parts << tr("Moves %1").arg(moves.join(QLatin1Char(' ')));
    }
    parts << tr("Downloads %1").arg(QString::fromStdString(row.downloadsCell().text))
          << tr("Next check %1").arg(QString::fromStdString(row.nextCheckText(now())));
    return parts.join(QStringLiteral(", "));
}

AllAppsDelegate::AllAppsDelegate(const AllAppsListModel& rows, QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows) {}

// The vertical place of the trial row cancels out; only the distance from the name's top to the
// line's bottom counts. The 1 is there because bottom() is inclusive, and 2 * 10 restores the
// margins allAppsCells() takes off. Texts 47 px high in total need 67, and rowHeight is the least
// a row gets.
int AllAppsDelegate::heightOf(const AllAppsRow& row, int width) {
    const AllAppsCells cells = allAppsCells(QRect(0, 0, width, rowHeight), row);
    const AllAppsTexts texts = allAppsTexts(cells.app, row);
    return std::max(rowHeight, texts.line.bottom() - texts.name.top() + 1 + 2 * 10);
}

QSize AllAppsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Names wrap by width, so the height has to be measured at the width the row is painted in;
    // the option's own rectangle serves only when there is no view.
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, heightOf(rows_.rows()[static_cast<size_t>(index.row())], width)};
}

void AllAppsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const AllAppsRow& row = rows_.rows()[static_cast<size_t>(index.row())];
    const double now = rows_.now();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Without a hover tracker no fill is drawn. The fill comes first so that the ring, separator
    // and texts lie over it.
    if (hover_) paintHoverFill(*painter, option.rect, 0, hover_->strength(index.row()));
    // Return or Space opens the row the keyboard stands on.
    if (option.state & QStyle::State_HasFocus)
        paintFocusRing(*painter, QRectF(option.rect).adjusted(3, 3, -3, -3));
    // The last row has no separator below it. The others start theirs 52 px in from the row's left
    // edge.
    if (index.row() + 1 < static_cast<int>(rows_.rows().size()))
        painter->fillRect(QRect(option.rect.left() + 52, option.rect.bottom(), option.rect.width() - 52, 1),
                          Theme::color(ColorToken::border));
    const AllAppsCells cells = allAppsCells(option.rect, row);
    // App: icon, name, and what Lumo did.
    const QRect icon(cells.app.left(), cells.app.center().y() - allAppsIconSide / 2, allAppsIconSide,
                     allAppsIconSide);
    // Painting only looks in the cache; rebuild() has already asked for the icon. Until it is
    // there, AppIcon gets an empty value and the app's name.
    const auto cached = row.app.iconURL ? IconCache::shared().cached(*row.app.iconURL) : std::nullopt;
    AppIcon::paint(*painter, QRectF(icon), cached, QString::fromStdString(row.app.name));
    const AllAppsTexts texts = allAppsTexts(cells.app, row);
    const QFont caption = Theme::font(TextStyle::caption);
    painter->setFont(allAppsNameFont());
    painter->setPen(Theme::color(ColorToken::text));
    // The line limits have to match those in allAppsTexts(), which sized these rectangles.
    LimitedText::paint(*painter, texts.name, QString::fromStdString(row.app.name), allAppsNameLines);
    painter->setFont(caption);
    painter->setPen(Theme::color(ColorToken::secondaryText));
    LimitedText::paint(*painter, texts.line, QString::fromStdString(row.appLine()), allAppsLineLines);
    const QFont callout = Theme::font(TextStyle::callout);
    const QFont figures = Theme::tabularFont(TextStyle::callout);
    for (const auto& [column, box] : cells.columns) {
        const int trailing = Qt::AlignRight | Qt::AlignVCenter;
        switch (column) {
        case AllAppsColumn::stage: {
            // The cell holds two lines around its centre: the label in the 16 px above it, and the
            // bar or detail from 4 px below it.
            const QRect top(box.left(), box.center().y() - 16, box.width(), 16);
            allAppsDot(*painter, QPointF(top.left() + 3.5, top.center().y() + 0.5), row.stageTone());
            const QFont pillFont = Theme::font(TextStyle::caption, QFont::Medium);
            const QString label = QString::fromStdString(row.stageLabel());
            const int labelWidth = QFontMetrics(pillFont).horizontalAdvance(label);
            // The text starts 13 px in: 7 for the dot and 6 of gap.
            allAppsText(*painter, top.adjusted(13, 0, 0, 0), label,
                        toneColor(row.stageTone(), ColorToken::secondaryText), pillFont, Qt::AlignLeft | Qt::AlignVCenter);
            if (row.cycle && row.cycle->question) {
                // The second dot follows the measured label. For a label 40 px wide it starts 13 +
                // 40 + 10 = 63 px in and its text 76 px in; the max keeps the remaining width from
                // going negative in a narrow column.
                const int x = top.left() + 13 + labelWidth + 10;
                allAppsDot(*painter, QPointF(x + 3.5, top.center().y() + 0.5), Tone::okay);
                allAppsText(*painter, QRect(x + 13, top.top(), std::max(0, top.right() - x - 13), top.height()),
                            tr("Question for you"), ColorToken::okay, pillFont, Qt::AlignLeft | Qt::AlignVCenter);
            }
            const QRect bottom(box.left(), box.center().y() + 4, box.width(), 14);
            if (const auto bar = row.waitBar()) {
                // The track is at most 160 px long and shrinks with the column.
                const QRectF track(bottom.left(), bottom.top() + 4, std::min(160, bottom.width()), 6);
                painter->setPen(Qt::NoPen);
                painter->setBrush(Theme::color(ColorToken::border));
                painter->drawRoundedRect(track, 3, 3);
                painter->setBrush(Theme::color(ColorToken::accent));
                // The value is a percentage of the track: 25 on a 160 px track fills 40 px.
                painter->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * *bar / 100.0, 6), 3, 3);
            } else {
                allAppsText(*painter, bottom, QString::fromStdString(row.stageDetail(now)), ColorToken::secondaryText,
                            caption, Qt::AlignLeft | Qt::AlignVCenter);
            }
            break;
        }
        case AllAppsColumn::score:
            if (row.score) {
                const QFont figure = Theme::tabularFont(TextStyle::callout, QFont::DemiBold);
                allAppsText(*painter, box, QString::number(*row.score), ColorToken::text, figure, trailing);
                // The dot's centre is a fixed 33.5 px left of the box's right edge, whatever the
                // number's width, so the dots line up from row to row.
                allAppsDot(*painter, QPointF(box.right() - 24 - 6 - 3.5, box.center().y() + 0.5), scoreTone(*row.score));
            } else {
                allAppsText(*painter, box, QStringLiteral("—"), ColorToken::faintText, callout, trailing);
            }
            break;
        case AllAppsColumn::top10: {
            const CellText cell = row.top10Cell();
            allAppsText(*painter, box, QString::fromStdString(cell.text), cell.color, figures, trailing);
            break;
        }
        case AllAppsColumn::moves: {
            // The parts have their own colours and are drawn one by one from the right edge, last
            // part first, which keeps the group right-aligned without measuring it beforehand. A
            // last part measuring 30 px takes 31, and the next one ends 4 px before it.
            int right = box.right() + 1;
            const auto parts = row.movesCell();
            for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
                const QString shown = QString::fromStdString(part->text);
                const int width = QFontMetrics(figures).horizontalAdvance(shown) + 1;
                allAppsText(*painter, QRect(right - width, box.top(), width, box.height()), shown, part->color, figures,
                            trailing);
                right -= width + 4;
            }
            break;
        }
        case AllAppsColumn::downloads: {
            const CellText cell = row.downloadsCell();
            allAppsText(*painter, box, QString::fromStdString(cell.text), cell.color, figures, trailing);
            break;
        }
        case AllAppsColumn::next:
            // Worked out from the clock at each paint, so a repaint is enough to bring the text up
            // to date.
            allAppsText(*painter, box, QString::fromStdString(row.nextCheckText(now)), ColorToken::secondaryText,
                        callout, trailing);
            break;
        }
    }
    painter->restore();
}

bool AllAppsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    const AllAppsRow& row = rows_.rows()[static_cast<size_t>(index.row())];
    // The cells are computed again from the row's rectangle, exactly as in paint(), so the pointer
    // is tested against what is on screen.
    const AllAppsCells cells = allAppsCells(option.rect, row);
    std::string tip;
    if (cells.app.contains(event->pos()))
        tip = allAppsTexts(cells.app, row).name.contains(event->pos()) ? row.app.name : row.appTooltip();
    // The columns are tested after the App cell, so a column's tip wins where the App cell's
    // minimum width makes the two overlap.
    for (const auto& [column, box] : cells.columns) {
        if (!box.contains(event->pos())) continue;
        switch (column) {
        case AllAppsColumn::stage:
            // A row without a cycle has no summary and ends up with no tip.
            tip = row.cycle ? row.cycle->summary : "";
            break;
        case AllAppsColumn::score:
            tip = row.scoreCell().tooltip;
            break;
        case AllAppsColumn::top10:
            tip = row.top10Cell().tooltip;
            break;
        case AllAppsColumn::moves:
            tip = row.movesCell().front().tooltip;
            break;
        case AllAppsColumn::downloads:
            tip = row.downloadsCell().tooltip;
            break;
        case AllAppsColumn::next:
            tip = row.nextCheckTooltip(rows_.now());
            break;
        }
    }
    // With nothing to say, a tip left from the previous cell is taken down. The event still counts
    // as handled.
    if (tip.empty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), plainText(QString::fromStdString(tip)), view);
    return true;
}

} // namespace lumo
