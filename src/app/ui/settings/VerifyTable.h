#pragma once

#include "sync/SyncReports.h"

#include <QWidget>

class QVBoxLayout;

namespace lumo {

class ThemedLabel;

// The last comparison with the workspace, a plain column of caption rows, one per synced record
// type: whether it matches, its name, its count here and in Vantor; under it, how many records
// only the workspace has. Each row is heard as one line.
class VerifyTable : public QWidget {
    Q_OBJECT
public:
    explicit VerifyTable(QWidget* parent = nullptr);

    void setReport(const SyncVerifyReport& report);
    // The rows in the report's order.
    QList<QWidget*> rows() const;
    ThemedLabel& onlyInVantor() { return *onlyInVantor_; }

private:
    QWidget* makeRow(const SyncVerifyReport::KindRow& kind);

    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    ThemedLabel* onlyInVantor_;
};

} // namespace lumo
