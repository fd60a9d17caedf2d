#pragma once

#include "sync/SyncReports.h"

#include <QWidget>

namespace lumo {

class SortableTable;
class ThemedLabel;
class VerifyRowsModel;

// The last comparison with the workspace, one row per synced record type: whether it matches, its
// name, its count here and in Vantor; under it, how many records only the workspace has.
class VerifyTable : public QWidget {
    Q_OBJECT
public:
    explicit VerifyTable(QWidget* parent = nullptr);

    void setReport(const SyncVerifyReport& report);
    SortableTable& table() { return *table_; }
    ThemedLabel& onlyInVantor() { return *onlyInVantor_; }

private:
    VerifyRowsModel* rows_;
    SortableTable* table_;
    ThemedLabel* onlyInVantor_;
};

} // namespace lumo
