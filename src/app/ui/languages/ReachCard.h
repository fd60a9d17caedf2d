#pragma once

#include "app/model/languages/ReachTexts.h"

#include <QWidget>

class QVBoxLayout;

namespace lumo {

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
    void rebuild();

    ReachTexts texts_;
    bool showAll_ = false;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    LinkButton* showAllButton_ = nullptr;
    int shownGaps_ = 0;
};

} // namespace lumo
