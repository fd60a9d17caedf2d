/*
 * Builds a sheet that lists the apps from a search's latest check in a sortable table, under a
 * title naming the word and the country. The constructor fills a model with the rows, puts a table
 * over it and sets the spacing before it asks for the table's height. The model turns a row into
 * cells and sort values and knows which row is the owner's own app; the table asks it the same
 * question to mark that row for a screen reader. Without a check, the sheet has no date line.
 */
#include "app/ui/languages/TopAppsSheet.h"

#include "app/model/PlaceNames.h"
#include "app/model/languages/TopAppsRows.h"
#include "app/model/ValueTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"

#include <QAbstractProxyModel>
#include <QFontMetrics>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

QString topAppsText(const std::string& text) {
    return QString::fromStdString(text);
}

// A stack of rows: contents 14 apart with nothing at the edges, 6 above and below each line, a
// divider between rows.
TableSpacing topAppsSpacing() {
    TableSpacing spacing;
    spacing.columnGap = 14;
    spacing.edge = 0;
    // The last 1 is the divider's pixel: a font 16 high gives 16 + 12 + 1 = 29. The header adds no
    // such pixel.
    spacing.rowHeight = QFontMetrics(Theme::font(TextStyle::callout)).height() + 2 * 6 + 1;
    spacing.headerHeight = QFontMetrics(Theme::capsFont()).height() + 2 * 6;
    return spacing;
}

// A column's section: its content's width and the spacing on either side of it.
int topAppsSection(int content, int column) {
    const TableSpacing spacing = topAppsSpacing();
    // The 6 is the number of columns in TopAppsModel, so it has to change when a column is added
    // or removed.
    return content + spacing.leading(column) + spacing.trailing(column, 6);
}

// 100 wide, or as wide as its title with the sort arrow where that is wider.
int topAppsWordSection() {
    // The title must stay the same string as the column's own in TopAppsModel, or the wrong text
    // is measured. A translated title 130 wide makes the content 130 rather than 100.
    return topAppsSection(std::max(100, SortHeader::titleWidth(QObject::tr("Word in name"))), 5);
}

// Supplies the table's cells and sort values. A column's place in the constructor's list is also
// its number in rowCell and in its topAppsSection call, so moving one means changing all three.
// The keys, such as "rank", are what rowSortValue receives.
class TopAppsModel : public RowTableModel<TopAppsRow> {
public:
    TopAppsModel(std::optional<int64_t> ownID, QObject* parent)
        : RowTableModel<TopAppsRow>(
              {{QStringLiteral("#"), "rank", true, Qt::AlignLeft, topAppsSection(34, 0)},
               {QObject::tr("App"), "app", false, Qt::AlignLeft, 0},
               {QObject::tr("Developer"), "developer", false, Qt::AlignLeft, topAppsSection(150, 2)},
               {QObject::tr("Rating"), "rating", true, Qt::AlignRight, topAppsSection(60, 3)},
               {QObject::tr("Ratings"), "ratings", true, Qt::AlignRight, topAppsSection(70, 4)},
               {QObject::tr("Word in name"), "word", true, Qt::AlignRight, topAppsWordSection()}},
              parent),
          ownID_(ownID) {}
    // Without an owner's ID no row matches, so none is picked out.
    bool isOwn(const TopAppsRow& row) const { return ownID_ && *ownID_ == row.app.id; }

protected:
    TableCell rowCell(const TopAppsRow& row, int column) const override {
        const KeywordCheck::TopApp& app = row.app;
        switch (column) {
        case 0:
            return TableCell::plain(QString::number(row.rank), ColorToken::secondaryText);
        case 1: {
            const bool own = isOwn(row);
            TableCell cell =
                TableCell::plain(topAppsText(app.name), own ? ColorToken::accent : ColorToken::text);
            cell.weight = own ? QFont::Bold : QFont::Normal;
            return cell;
        }
        case 2: {
            // A missing developer shows as a dash whose tooltip gives the reason; a known one
            // repeats its name there, as the column has a fixed width.
            TableCell cell = TableCell::plain(app.seller ? topAppsText(*app.seller) : QStringLiteral("—"),
                                              ColorToken::secondaryText);
            cell.toolTip = app.seller ? topAppsText(*app.seller) : topAppsText(TopAppsRow::unsavedTooltip);
            return cell;
        }
        case 3: {
            // A missing rating is fainter and explained by a tooltip. For a present one, the
            // spoken text drops the first two characters, so it relies on ratingText putting
            // exactly that many before the number.
            TableCell cell = TableCell::plain(topAppsText(TopAppsRow::ratingText(app.rating)),
                                              app.rating ? ColorToken::text : ColorToken::faintText);
            if (!app.rating) cell.toolTip = topAppsText(TopAppsRow::unsavedTooltip);
            // Read without the star glyph.
            if (app.rating) cell.spoken = cell.text.mid(2);
            return cell;
        }
        case 4:
            // QLocale writes the number in the user's format, so 12345 reads 12,345 in US English.
            return TableCell::plain(QLocale().toString(static_cast<qlonglong>(app.ratings)));
        default: {
            TableCell mark =
                app.usesTerm ? TableCell::symbol(QStringLiteral("checkmark.circle.fill"), ColorToken::good)
                             : TableCell::symbol(QStringLiteral("minus"), ColorToken::secondaryText);
            // The cell holds only a symbol, so the answer has to be given in words for a screen
            // reader.
            mark.spoken = app.usesTerm ? QObject::tr("yes") : QObject::tr("no");
            return mark;
        }
        }
    }
    std::optional<SortValue> rowSortValue(const TopAppsRow& row, const std::string& key) const override {
        return TopAppsRow::sortValue(row, key);
    }

private:
    std::optional<int64_t> ownID_;
};

// The owner's own app's row, picked out to the eye, is the selected row to a screen reader.
class TopAppsTable : public SortableTable {
public:
    TopAppsTable(TopAppsModel& rows, QWidget* parent)
        : SortableTable(TopAppsRow::tableID, TopAppsRow::defaultSort(), rows, parent), rows_(rows) {}

    Item paintedItem(int index) const override {
        // The base class fills in the item; only the selection flags of a row's leading item are
        // changed here.
        Item item = SortableTable::paintedItem(index);
        // Each row (the sheet shows them all, in the shown order) leads with its header.
        const int line = tableColumnCount() + 1;
        // Six columns make a line of 7 items, the first line being the table's header. Index 14
        // gives 14 / 7 - 1 = 1, the second row; index 15 is a cell in it and is returned as it
        // was, and index 0 gives -1.
        const int row = index / line - 1;
        if (index % line != 0 || row < 0 || row >= tableRowCount()) return item;
        const auto* proxy = static_cast<const QAbstractProxyModel*>(model());
        // The index counts rows as sorted on screen, while the model keeps them in the order they
        // were set, so the row goes through the proxy first. Without that, sorting would mark
        // another app as the owner's.
        const int sourceRow = proxy->mapToSource(proxy->index(row, 0)).row();
        item.selectable = item.selected = rows_.isOwn(rows_.rows().at(static_cast<size_t>(sourceRow)));
        return item;
    }

private:
    // A reference, not a copy, so the model has to be there whenever items are asked for. The
    // sheet is the parent of both.
    const TopAppsModel& rows_;
};

} // namespace

// Both values go into one arg call, which fills the places in a single pass: a search term that
// itself contains "%2" is left as typed.
TopAppsSheet::TopAppsSheet(const KeywordStatus& status, std::optional<int64_t> ownID, QWidget& window)
    : Sheet(window, tr("“%1” in %2")
                        .arg(topAppsText(status.keyword.term),
                             topAppsText(PlaceNames::countryName(status.keyword.country)))) {
    setFixedWidth(640);
    setEdges(20, 12);
    titleLabel().setFont(Theme::font(TextStyle::title3, QFont::Bold)); // title-3
    if (status.keyword.meaning) {
        auto* meaning =
            new ThemedLabel(topAppsText(*status.keyword.meaning), ColorToken::secondaryText, this);
        meaning->setWordWrap(true);
        addBelowTitle(meaning);
    }
    // Null when the search has no check yet; checked_ then stays null, which checkedLabel passes
    // on to its callers.
    const KeywordCheck* latest = status.latest();
    if (latest != nullptr) {
        checked_ =
            new ThemedLabel(tr("Checked %1").arg(topAppsText(ValueTexts::dateWithYear(latest->checkedAt))),
                            ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
        addTextAtTitleEnd(checked_);
    }

    auto* rows = new TopAppsModel(ownID, this);
    // The pointer is handed over even when null, so rows() has to accept that.
    const auto list = TopAppsRow::rows(latest);
    rows->setRows(list);
    table_ = new TopAppsTable(*rows, this);
    table_->setSpacing(topAppsSpacing());
    table_->makeResetBeside(1, tr("App Store order"));
    // Read after the rows and spacing are set, so the height is that of the filled table. A full
    // height of 300 is kept whole, while one of 900 asks for only 420; the stretch below gives the
    // table any spare height.
    table_->setMinimumHeight(std::min(table_->fullHeight(), 420));
    content().addWidget(table_, 1);
    // An empty note means there is nothing to say about the list's length, and no label is added.
    if (const std::string note = TopAppsRow::shortListNote(list.size()); !note.empty())
        content().addWidget(new ThemedLabel(topAppsText(note), ColorToken::secondaryText,
                                            Theme::font(TextStyle::caption), this));
    addDefaultButton(tr("Done"));
}

} // namespace lumo
