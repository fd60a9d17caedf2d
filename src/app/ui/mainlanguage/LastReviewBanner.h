#pragma once

#include <QWidget>

class QPushButton;

namespace lumo {

class AppModel;
class ThemedLabel;

// The lesson of the last release's review for the next listing: what to win back or keep in the
// home country, the release's rank summary and a way to the review. Hidden until the release has
// measured keyword moves.
class LastReviewBanner : public QWidget {
    Q_OBJECT
public:
    explicit LastReviewBanner(AppModel& model, QWidget* parent = nullptr);

    const ThemedLabel& headline() const { return *headline_; }
    QPushButton& seeReviewButton() { return *seeReview_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    ThemedLabel* caption_;
    ThemedLabel* headline_;
    ThemedLabel* summary_;
    QPushButton* seeReview_;
};

} // namespace lumo
