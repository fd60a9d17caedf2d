#pragma once

#include <QWidget>
#include <optional>

class QPainter;

namespace lumo {

class ThemedLabel;

// A price change drawn from a middle line, cheaper to the left and dearer to the right, scaled to
// the biggest change shown beside it, with its text after it.
class PriceChangeBar : public QWidget {
    Q_OBJECT
public:
    // `width` fixes the bar area; none lets it take the offered width.
    PriceChangeBar(std::optional<double> change, double biggest, std::optional<int> width = std::nullopt,
                   QWidget* parent = nullptr);
    QString text() const;
    // What a screen reader says of the change text: the arrow in words ("67% cheaper").
    static QString spokenText(std::optional<double> change);
    // The bar alone into `area`: the middle line and the capsule, nothing for no change.
    static void paintArea(QPainter& painter, const QRectF& area, std::optional<double> change,
                          double biggest);

private:
    class Area;
    ThemedLabel* text_;
};

} // namespace lumo
