/*
 * Shows a comparison report as a column of small widget rows with a note below them. setReport
 * throws away the earlier rows and builds new ones through makeRow, so nothing is carried over
 * from one report to the next. rows() reads the widgets back out of the layout, which is the only
 * place they are kept.
 */
#include "app/ui/settings/VerifyTable.h"

#include "app/model/settings/AccountTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

constexpr int verifyKindWidth = 120;

} // namespace

VerifyTable::VerifyTable(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    rowsBox_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(2);
    layout->addWidget(rowsBox_);
    onlyInVantor_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    onlyInVantor_->setWordWrap(true);
    layout->addWidget(onlyInVantor_);
}

void VerifyTable::setReport(const SyncVerifyReport& report) {
    // The old rows go first, as the new ones are appended and would otherwise end up below them.
    clearLayout(*rowsLayout_);
    for (const auto& kind : report.kinds)
        rowsLayout_->addWidget(makeRow(kind));
    // An empty report hides the box, so the outer layout leaves no gap for it above the note.
    rowsBox_->setVisible(!report.kinds.empty());
    const auto onlyThere = AccountTexts::onlyInVantor(report);
    // Without a note the label is hidden as well as emptied, so it takes up no line.
    onlyInVantor_->setVisible(onlyThere.has_value());
    onlyInVantor_->setText(QString::fromStdString(onlyThere.value_or("")));
}

QList<QWidget*> VerifyTable::rows() const {
    QList<QWidget*> shown;
    for (int index = 0; index < rowsLayout_->count(); ++index)
        if (QWidget* row = rowsLayout_->itemAt(index)->widget()) shown << row;
    return shown;
}

QWidget* VerifyTable::makeRow(const SyncVerifyReport::KindRow& kind) {
    const AccountTexts::KindRowText text = AccountTexts::kindRow(kind);
    auto* row = new QWidget(rowsBox_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* mark = text.matches ? new SymbolView("checkmark.circle.fill", ColorToken::good, 11, row)
                              : new SymbolView("exclamationmark.triangle.fill", ColorToken::okay, 11, row);
    mark->setAccessibleName(text.matches ? tr("Matches") : tr("Differs"));
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto* name = new ThemedLabel(QString::fromStdString(text.kind), ColorToken::text,
                                 Theme::font(TextStyle::caption), row);
    // The rows are separate layouts that know nothing of each other's widths. The fixed 120 makes
    // the counts start at the same place whatever the name's length, and a longer name is elided.
    name->setFixedWidth(verifyKindWidth);
    name->setElided(true);
    layout->addWidget(name);
    // Tabular figures have equal widths, so digits line up from row to row.
    layout->addWidget(new ThemedLabel(QString::fromStdString(text.here), ColorToken::text,
                                      Theme::tabularFont(TextStyle::caption), row));
    auto* inVantor = new ThemedLabel(QString::fromStdString(text.inVantor), ColorToken::secondaryText,
                                     Theme::tabularFont(TextStyle::caption), row);
    inVantor->setToolTip(QString::fromStdString(text.help));
    layout->addWidget(inVantor);
    // The stretch takes the spare width, which keeps the labels together at the left.
    layout->addStretch(1);
    Accessibility::makeOneElement(*row);
    return row;
}

} // namespace lumo
