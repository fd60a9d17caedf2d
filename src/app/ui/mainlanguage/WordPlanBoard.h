#pragma once

#include "app/ui/components/Surfaces.h"

#include <string>

class QBoxLayout;

namespace lumo {

class KeywordsModel;
class ThemedLabel;

// One country's keyword plan for the agents: the words to keep, those they may replace, those
// still waiting for checks and searched words worth trying, as coloured columns of word chips.
// Hidden while the country has no advised keyword.
class WordPlanBoard : public Card {
    Q_OBJECT
public:
    WordPlanBoard(const KeywordsModel& keywords, std::string country, QWidget* parent = nullptr);

    const std::string& country() const { return country_; }
    // Shows another country's plan, for a screen whose home country changed.
    void setCountry(std::string country);

    // The columns, in order ("Locked · keep", "May replace", "Waiting for more checks", and
    // "Worth trying" when there is one).
    QList<QWidget*> columns() const;
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Column;
    void refresh();
    void followWidth();

    const KeywordsModel& keywords_;
    std::string country_;
    ThemedLabel* title_;
    ThemedLabel* explanation_;
    QWidget* area_;
    QBoxLayout* areaLayout_;
};

} // namespace lumo
