/*
 * Lets the user tick countries in a searchable list and passes the result to the model. The
 * constructor makes one list item for each entry of rows_, in the same order, and filter relies on
 * the two sharing their indexes. A tick travels from the item through itemChanged into chosen_,
 * after which countChanged sets the count and the Save button. Saving reads chosen_, not the list,
 * so ticked countries hidden by a search are stored too.
 */
#include "app/ui/languages/CountryPicker.h"

#include "app/model/AppModel.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/PickerCheckStyle.h"
#include "store/Catalog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The values are the tree's column numbers, so they must start at 0 and agree with the column
// count set in the constructor.
enum PickerColumn { pickerNameColumn, pickerLanguagesColumn };

} // namespace

CountryPicker::CountryPicker(AppModel& model, const TrackedApp& app, QWidget& window)
    : Sheet(window, tr("Countries for %1").arg(QString::fromStdString(app.name))), model_(model),
      rows_(CountryChoice::pickerRows(Catalog::storefronts())),
      chosen_(app.countries.begin(), app.countries.end()) {
    setFixedSize(460, 560);
    setEdges(20, 12);
    titleLabel().setFont(Theme::font(TextStyle::title3, QFont::Bold)); // title-3
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("Search countries"));
    search_->setAccessibleName(
        search_->placeholderText()); // a placeholder alone names nothing for a screen reader
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, &CountryPicker::filter);
    content().addWidget(search_);

    list_ = new QTreeWidget(this);
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    // A last section left stretching would override the ResizeToContents mode set for the
    // languages below.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(pickerNameColumn, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(pickerLanguagesColumn, QHeaderView::ResizeToContents);
    auto* checkStyle = new PickerCheckStyle;
    // setStyle does not take ownership, so the list is made the style's parent and frees it.
    checkStyle->setParent(list_);
    list_->setStyle(checkStyle);
    for (const CountryChoice::PickerRow& row : rows_) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(pickerNameColumn, QString::fromStdString(row.name));
        item->setText(pickerLanguagesColumn, QString::fromStdString(row.languages));
        item->setToolTip(pickerLanguagesColumn, QString::fromStdString(row.tooltip));
        item->setFont(pickerLanguagesColumn, Theme::font(TextStyle::caption));
        // The code is kept beside the shown name, so a tick is matched by country code and not by
        // displayed text.
        item->setData(pickerNameColumn, Qt::UserRole, QString::fromStdString(row.country));
        // Without the selectable flag a row can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(pickerNameColumn, chosen_.count(row.country) ? Qt::Checked : Qt::Unchecked);
    }
    // Connected only after the rows are filled. Setting their texts and ticks emits itemChanged as
    // well, and countChanged would then use count_ and save_ before they are made.
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Colouring the languages column emits itemChanged too; those changes say nothing about
        // ticks.
        if (column != pickerNameColumn) return;
        const std::string country = item->data(pickerNameColumn, Qt::UserRole).toString().toStdString();
        if (item->checkState(pickerNameColumn) == Qt::Checked)
            chosen_.insert(country);
        else
            chosen_.erase(country);
        countChanged();
    });
    content().addWidget(list_, 1);
    // The signal below reports later changes only, so the first colours are set by hand.
    colourLanguages();
    connect(&Appearance::shared(), &Appearance::changed, this, &CountryPicker::colourLanguages);

    count_ = new ThemedLabel(QString(), ColorToken::secondaryText, Theme::font(TextStyle::body), this);
    addBesideButtons(count_); // the footer row: the count, then the buttons at the trailing end
    addCancelButton(tr("Cancel"));
    save_ = &addDefaultButton(tr("Save"));
    // Save closes the sheet itself, once the countries are stored and read back.
    disconnect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(save_, &QPushButton::clicked, this, &CountryPicker::save);
    // Needs count_ and save_, so it comes last; it gives the count its first text and disables
    // Save if nothing storable is ticked.
    countChanged();
}

// Works through the item's check state, so chosen_, the count and the Save button follow by way of
// itemChanged. A code that is not in the list changes nothing.
void CountryPicker::setTicked(const std::string& country, bool ticked) {
    for (int index = 0; index < list_->topLevelItemCount(); ++index) {
        QTreeWidgetItem* item = list_->topLevelItem(index);
        if (item->data(pickerNameColumn, Qt::UserRole).toString().toStdString() == country)
            item->setCheckState(pickerNameColumn, ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void CountryPicker::colourLanguages() {
    const QColor secondary = Theme::color(ColorToken::secondaryText);
    for (int index = 0; index < list_->topLevelItemCount(); ++index)
        list_->topLevelItem(index)->setForeground(pickerLanguagesColumn, secondary);
}

void CountryPicker::filter() {
    // Every row starts as hidden and the matches are switched on: with three rows and a match on
    // index 1, rows 0 and 2 are hidden. Hiding instead of removing keeps the ticks and the
    // indexes.
    std::vector<bool> shown(rows_.size(), false);
    for (std::size_t index : CountryChoice::matching(rows_, search_->text().toStdString()))
        shown[index] = true;
    for (std::size_t index = 0; index < rows_.size(); ++index)
        list_->topLevelItem(static_cast<int>(index))->setHidden(!shown[index]);
}

// Counts and guards what Save would store: a code no storefront carries is dropped there, so an app
// holding only such codes must not read as chosen nor be saved with no countries at all.
void CountryPicker::countChanged() {
    const std::size_t saved = CountryChoice::inCatalogOrder(Catalog::storefronts(), chosen_).size();
    count_->setText(tr("%1 selected").arg(saved));
    save_->setEnabled(saved > 0);
}

void CountryPicker::save() {
    std::vector<std::string> countries = CountryChoice::inCatalogOrder(Catalog::storefronts(), chosen_);
    if (countries.empty()) return;
    save_->setEnabled(false);
    // The lambda captures nothing because the closure is gone once the coroutine first waits,
    // whereas parameters live on in the coroutine. The QPointer turns null if the sheet is
    // destroyed meanwhile, so accept is then skipped. The model is a plain reference and must last
    // until the save is done.
    [](QPointer<CountryPicker> sheet, AppModel& model, std::vector<std::string> countries) -> QCoro::Task<> {
        co_await model.saveCountries(std::move(countries));
        if (sheet) sheet->accept();
    }(this, model_, std::move(countries));
}

} // namespace lumo
