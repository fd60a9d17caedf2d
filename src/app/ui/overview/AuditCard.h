#pragma once

#include <QWidget>
#include <optional>
#include <string>

class QPushButton;
class QVBoxLayout;

namespace lumo {

class KeywordsModel;
class AuditDetail;
class CountryScoreGrid;
class ExpandBox;
class StatusDot;
class ThemedLabel;

// How findable the app's listing is, country by country, weakest first, with what to fix in the
// country opened. It shows the figures the model works out with its other derived values and keeps
// what the owner opened and whether every country shows across model changes.
class AuditCard : public QWidget {
    Q_OBJECT
public:
    explicit AuditCard(const KeywordsModel& keywords, QWidget* parent = nullptr);
    void refresh();

    CountryScoreGrid& grid() { return *grid_; }
    // The grid's place, whose height follows the tiles shown.
    ExpandBox& gridBox() { return *gridBox_; }
    QPushButton& showAllLink() { return *showAllLink_; }
    // The detail shown under the tiles; null without countries.
    AuditDetail* detail() { return detail_; }
    ThemedLabel& draftScore() { return *draftScore_; }

private:
    QWidget* makeHeader();
    void open(const QString& country);
    void refreshTiles();
    void refreshDetail();
    void fadeOutDetail(AuditDetail& leaving);

    const KeywordsModel& keywords_;
    std::optional<std::string> open_;
    bool showingAll_ = false;
    QWidget* scoreGroup_ = nullptr;
    StatusDot* scoreDot_ = nullptr;
    ThemedLabel* score_ = nullptr;
    ThemedLabel* draftScore_ = nullptr;
    CountryScoreGrid* grid_ = nullptr;
    ExpandBox* gridBox_ = nullptr;
    QPushButton* showAllLink_ = nullptr;
    QVBoxLayout* detailPlace_ = nullptr;
    ExpandBox* detailBox_ = nullptr;
    AuditDetail* detail_ = nullptr;
};

} // namespace lumo
