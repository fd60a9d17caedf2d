/*
 * Builds a titled table of countries with a reset control, and below it a link that switches
 * between the first rows and all of them. show fills in the rows and the count, and both show and
 * the link go through refreshShownRows, which sets the row limit, the table's height and the
 * link's text from showAllRows_. Only the link changes that flag, so new rows arrive in the state
 * the owner left.
 */
#include "app/ui/visibility/CountryTable.h"

#include "app/model/visibility/VisibilityCountryTable.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/TableSortProxy.h"
#include "app/ui/table/TableSpacing.h"
#include "app/ui/visibility/VisibilityCountryDelegate.h"
#include "app/ui/visibility/VisibilityCountryRows.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

// A grid: 16 between columns and nothing at its edges; a divider over each row, then 6 above and
// below its line; the header 6 above the first divider.
TableSpacing countryTableSpacing() {
    TableSpacing spacing;
    spacing.columnGap = 16;
    spacing.edge = 0;
    // Asked of the delegate that paints these rows, so the height and the painting stay in step.
    // `dividers` keeps its default of true.
    spacing.rowHeight = VisibilityCountryDelegate::countryCellHeight(false);
    spacing.headerHeight = QFontMetrics(Theme::capsFont()).height() + 6;
    return spacing;
}

} // namespace

CountryTable::CountryTable(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("visibilityCountries"));
    Accessibility::makeGroup(*this, tr("Every country"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rows_ = new VisibilityCountryRows(this);
    table_ = new SortableTable(VisibilityCountryTable::tableID, VisibilityCountryTable::defaultSort(), *rows_,
                               this);
    auto* delegate = new VisibilityCountryDelegate(*rows_, table_->proxy(), table_);
    // The delegate and the spacing are in place before the table is told to size its columns and
    // rows by them.
    table_->setItemDelegate(delegate);
    table_->setSpacing(countryTableSpacing());
    table_->fitColumnsToContents();
    table_->sizeRowsByDelegate();
    // refreshShownRows fixes the table at its full height, so there is nothing to scroll inside
    // it.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setAccessibleName(tr("Every country"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 8);
    header->setSpacing(8);
    auto* title = new ThemedLabel(tr("Every country"), ColorToken::secondaryText,
                                  Theme::font(TextStyle::sectionTitle), this);
    header->addWidget(title);
    countNote_ = new ThemedLabel({}, ColorToken::faintText, Theme::font(TextStyle::caption), this);
    header->addWidget(countNote_);
    FirstBaseline::align(*header, {title, countNote_});
    header->addStretch(1);
    header->addWidget(
        table_->makeReset(QString::fromStdString(VisibilityCountryTable::defaultSortName()), this));
    column->addLayout(header);
    rowsBox_ = new ExpandBox(table_, this);
    rowsBox_->setOpen(true, false);
    column->addWidget(rowsBox_);

    showAllRow_ = new QWidget(this);
    auto* footer = new QHBoxLayout(showAllRow_);
    footer->setContentsMargins(0, 8, 0, 0);
    showAll_ = new LinkButton({}, Theme::font(TextStyle::callout), showAllRow_);
    showAll_->setObjectName(QStringLiteral("visibilityCountriesShowAll"));
    footer->addWidget(showAll_);
    footer->addStretch(1);
    column->addWidget(showAllRow_);
    connect(showAll_, &QPushButton::clicked, this, [this] {
        showAllRows_ = !showAllRows_;
        // The table takes its new height first, because the box then animates to that content.
        // show skips the animation.
        refreshShownRows();
        rowsBox_->animateToContent();
    });
}

void CountryTable::show(const VisibilityImpact& analysis) {
    // The rows go in before refreshShownRows, which reads their number for the link's text.
    rows_->setRows(VisibilityCountryTable::rows(analysis));
    countNote_->setText(QString::fromStdString(VisibilityCountryTable::countNote(analysis.countries.size())));
    refreshShownRows();
}

void CountryTable::refreshShownRows() {
    // No value lifts the limit. The height is read after this call, so that it follows the rows
    // now shown.
    table_->setShownRows(showAllRows_ ? std::nullopt : std::optional(VisibilityCountryTable::collapsedRows));
    table_->setFixedHeight(table_->fullHeight());
    const auto label = VisibilityCountryTable::showAllLabel(rows_->rows().size(), showAllRows_);
    // Without a label the whole footer hides, and its 8-px top margin goes with it.
    showAllRow_->setVisible(label.has_value());
    if (label) showAll_->setText(QString::fromStdString(*label));
}

} // namespace lumo
