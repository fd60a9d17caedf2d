#pragma once

#include "store/AdsPopularity.h"
#include "store/KeywordStatus.h"

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace lumo {

class AppModel;
class LinkButton;
class RankSpark;
class ThemedLabel;

// One tracked keyword in one country beside the board: the word and its meaning, its rank and
// move, the rank history, how searched and contested it is, the apps on top and a verdict. Made
// afresh for each keyword; its history arrives from a worker after it is shown.
class KeywordDetail : public QWidget {
    Q_OBJECT
public:
    KeywordDetail(AppModel& model, KeywordStatus status, QWidget* parent = nullptr);

    const KeywordStatus& status() const { return status_; }
    const std::vector<KeywordCheck>& history() const { return history_; }
    RankSpark& spark() { return *spark_; }
    // The verdict and reason of the keyword's advice; null without advice.
    QWidget* adviceLine() const { return adviceLine_; }
    // The link to every top app; null with three or fewer.
    LinkButton* allAppsLink() const { return allApps_; }
    LinkButton& backLink() const { return *backLink_; }
    void openTopApps();

Q_SIGNALS:
    void back();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Tab reaches a figure that takes no focus of its own.
    static void makeReachable(QWidget& figure);
    void loadHistory();
    void showHistory(std::vector<KeywordCheck> checks, std::vector<AdsPopularity> apple);
    void addLabelledRow(const QString& title, QWidget* content);
    void addSearched();
    void addTopApps();

    AppModel& model_;
    KeywordStatus status_;
    QString countryName_;
    std::vector<KeywordCheck> history_;
    std::vector<AdsPopularity> appleHistory_;
    QVBoxLayout* column_;
    RankSpark* spark_;
    QWidget* adviceLine_ = nullptr;
    ThemedLabel* searchedNote_ = nullptr;
    LinkButton* allApps_ = nullptr;
    LinkButton* backLink_ = nullptr;
};

} // namespace lumo
