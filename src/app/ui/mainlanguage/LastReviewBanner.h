#pragma once

#include <QWidget>
#include <string>

class QPushButton;

namespace lumo {

class Clock;
class KeywordsModel;
class PortfolioModel;
class ThemedLabel;

// The lesson of the last release's review for the next listing: what to win back or keep in the
// home country, the release's rank summary and a way to the review (`reviewRequested`). Hidden until
// the release has measured keyword moves.
class LastReviewBanner : public QWidget {
    Q_OBJECT
public:
    LastReviewBanner(const KeywordsModel& keywords, const PortfolioModel& portfolio, const Clock& clock,
                     std::string appID, QWidget* parent = nullptr);

    const ThemedLabel& headline() const { return *headline_; }
    QPushButton& seeReviewButton() { return *seeReview_; }

Q_SIGNALS:
    void reviewRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    const KeywordsModel& keywords_;
    const PortfolioModel& portfolio_;
    const Clock& clock_;
    std::string appID_;
    ThemedLabel* caption_;
    ThemedLabel* headline_;
    ThemedLabel* summary_;
    QPushButton* seeReview_;
};

} // namespace lumo
