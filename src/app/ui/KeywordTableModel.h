#pragma once

#include <QAbstractTableModel>

namespace lumo {

class AppModel;

// The selected app's tracked keywords with their latest rank and move.
class KeywordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { term, country, rank, move, popularity, columns };

    explicit KeywordTableModel(AppModel& model, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    AppModel& model_;
};

} // namespace lumo
