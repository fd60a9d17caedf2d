#include "app/ui/pricing/PriceChangeBar.h"

#include "app/model/PriceRows.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace lumo {

class PriceChangeBar::Area : public QWidget {
public:
    Area(std::optional<double> change, double biggest, QWidget* parent)
        : QWidget(parent), change_(change), biggest_(std::max(biggest, 0.01)) {
        setFixedHeight(12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!change_ || *change_ == 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double mid = width() / 2.0;
        painter.fillRect(QRectF(mid, 0, 1, height()), Theme::color(ColorToken::border));
        const double size = std::abs(*change_);
        const double length = std::max(2.0, mid * std::min(1.0, size / biggest_));
        const double left = *change_ < 0 ? mid - length : mid;
        QColor fill = Theme::color(ColorToken::accent);
        fill.setAlphaF(*change_ < 0 ? 0.85 : 0.45);
        if (PriceRows::isQuietChange(change_)) fill = Theme::color(ColorToken::faintText);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(left, (height() - 7) / 2.0, length, 7), 3.5, 3.5);
        painter.fillPath(capsule, fill);
    }

private:
    std::optional<double> change_;
    double biggest_;
};

PriceChangeBar::PriceChangeBar(std::optional<double> change, double biggest, std::optional<int> width,
                               QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* area = new Area(change, biggest, this);
    if (width) area->setFixedWidth(*width);
    layout->addWidget(area, width ? 0 : 1);
    text_ = new ThemedLabel(QString::fromStdString(PriceRows::changeText(change)),
                            PriceRows::isQuietChange(change) ? ColorToken::secondaryText : ColorToken::text,
                            Theme::tabularFont(TextStyle::callout), this);
    text_->setFixedWidth(60);
    layout->addWidget(text_);
}

QString PriceChangeBar::text() const {
    return text_->text();
}

} // namespace lumo
