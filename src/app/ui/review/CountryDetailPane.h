#pragma once

#include <QWidget>

namespace lumo {

struct CountryReview;
struct VisibilityImpact;

// One country in full beside the grid: the window, its three figures before and after, how many
// keywords rose and fell, and the biggest gains and drops. Made afresh for each country.
class CountryDetailPane : public QWidget {
    Q_OBJECT
public:
    CountryDetailPane(const CountryReview& row, const VisibilityImpact* analysis, QWidget* parent = nullptr);

Q_SIGNALS:
    void planRequested(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumo
