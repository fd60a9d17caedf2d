#include "app/ui/settings/VerifyTable.h"

#include "app/model/AccountTexts.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/settings/VerifyRowsModel.h"
#include "app/ui/table/SortableTable.h"

#include <QVBoxLayout>

namespace lumo {

VerifyTable::VerifyTable(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    rows_ = new VerifyRowsModel(this);
    table_ = new SortableTable("syncVerify", TableSort{"kind", true}, *rows_, this);
    layout->addWidget(table_);
    onlyInVantor_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    onlyInVantor_->setWordWrap(true);
    layout->addWidget(onlyInVantor_);
}

void VerifyTable::setReport(const SyncVerifyReport& report) {
    rows_->setRows(report.kinds);
    table_->setFixedHeight(table_->fullHeight());
    const auto onlyThere = AccountTexts::onlyInVantor(report);
    onlyInVantor_->setVisible(onlyThere.has_value());
    onlyInVantor_->setText(QString::fromStdString(onlyThere.value_or("")));
}

} // namespace lumo
