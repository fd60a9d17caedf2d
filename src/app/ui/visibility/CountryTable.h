#pragma once

#include <QWidget>

class QPushButton;

namespace lumo {

class ExpandBox;
class SortableTable;
class ThemedLabel;
class VisibilityCountryRows;
struct VisibilityImpact;

// Every country of the analysis with its per-day numbers before and after the release, sortable by
// each column, ten rows until the owner asks for all. A newer analysis keeps the sort and expansion.
class CountryTable : public QWidget {
    Q_OBJECT
public:
    explicit CountryTable(QWidget* parent = nullptr);
    void show(const VisibilityImpact& analysis);

    SortableTable& table() const { return *table_; }
    QPushButton& showAllButton() const { return *showAll_; }
    // Holds the rows; showing all or fewer moves its height, and what lies below, with the quick spring.
    ExpandBox& rowsBox() const { return *rowsBox_; }

private:
    void refreshShownRows();

    VisibilityCountryRows* rows_;
    SortableTable* table_;
    ExpandBox* rowsBox_;
    ThemedLabel* countNote_;
    QWidget* showAllRow_;
    QPushButton* showAll_;
    bool showAllRows_ = false;
};

} // namespace lumo
