#pragma once

#include "app/model/overview/RankBandCounts.h"

#include <QWidget>

namespace lumo {

// Where the keywords rank at their latest check: a bar of coloured band segments over a legend of
// the bands with their counts.
class RankBands : public QWidget {
    Q_OBJECT
public:
    explicit RankBands(QWidget* parent = nullptr);
    // Recounts the bands in place.
    void show(const std::vector<KeywordStatus>& statuses);

    static QColor bandColor(const RankBandCounts::Band& band);

private:
    class Bar;
    Bar* bar_;
    QWidget* legend_;
};

} // namespace lumo
