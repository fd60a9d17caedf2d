#pragma once

#include "app/model/review/CountryDetailTexts.h"

#include <QWidget>

namespace lumo {

// One country in full beside the grid: the window, its three figures before and after, how many
// keywords rose and fell, and the biggest gains and drops. Made afresh for each country, and kept
// while newer numbers leave what it shows as it is.
class CountryDetailPane : public QWidget {
    Q_OBJECT
public:
    CountryDetailPane(const CountryReview& row, const VisibilityImpact* analysis, QWidget* parent = nullptr);
    // Whether the pane already shows exactly this country's numbers.
    bool shows(const CountryReview& row, const VisibilityImpact* analysis) const;

Q_SIGNALS:
    void planRequested(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shown {
        std::string code;
        CountryDetailTexts texts;
        bool hasRanks = false;
        int64_t up = 0;
        int64_t down = 0;

        bool operator==(const Shown&) const = default;
    };
    static Shown shownOf(const CountryReview& row, const VisibilityImpact* analysis);

    Shown shown_;
};

} // namespace lumo
