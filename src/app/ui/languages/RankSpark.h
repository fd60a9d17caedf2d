#pragma once

#include "app/model/languages/KeywordDetailTexts.h"
#include "store/KeywordCheck.h"

#include <QWidget>
#include <vector>

namespace lumo {

// A keyword's rank over its recent checks, oldest left; checks that missed the app break the line
// and get a red mark at the bottom.
class RankSpark : public QWidget {
    Q_OBJECT
public:
    explicit RankSpark(QWidget* parent = nullptr);
    // Newest first.
    void setHistory(std::vector<KeywordCheck> history);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<KeywordCheck> history_;
    std::vector<KeywordDetailTexts::SparkPoint> points_; // kept per history and size
};

} // namespace lumo
