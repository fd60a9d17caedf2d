#pragma once

#include "app/model/languages/ReachTexts.h"

#include <QWidget>

class QVBoxLayout;

namespace lumo {

class CardHeader;
class LinkButton;

// How many countries read the listing in their own language, and which languages to add next.
class ReachCard : public QWidget {
    Q_OBJECT
public:
    explicit ReachCard(QWidget* parent = nullptr);
    // Shows new figures; the same figures change nothing.
    void showReach(ReachTexts texts);
    const ReachTexts& texts() const { return texts_; }
    // The gap rows on show.
    int shownGaps() const { return shownGaps_; }
    LinkButton* showAllButton() const { return showAllButton_; }

private:
    // Replaces the body with one for the texts; the old one goes once its events are done.
    void rebuild();
    // The live figures, the bar, its legend and the languages to add next.
    void addFigures(CardHeader& header, QVBoxLayout& body);

    ReachTexts texts_;
    bool showAll_ = false;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    LinkButton* showAllButton_ = nullptr;
    int shownGaps_ = 0;
};

} // namespace lumo
