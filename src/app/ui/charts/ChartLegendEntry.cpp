/*
 * Builds one legend key as a row: a small painted swatch, then a caption in secondary text. The
 * swatch keeps the token, not a finished colour, and resolves it at each paint.
 */
#include "app/ui/charts/ChartLegendEntry.h"

#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace lumo {

namespace {

class LegendKeySwatch : public QWidget {
public:
    LegendKeySwatch(ChartColor color, std::optional<double> lineWidth, QWidget* parent)
        : QWidget(parent), color_(color), lineWidth_(lineWidth) {
        // The size is fixed, so paintEvent can draw with the same 14 and 11.
        setFixedSize(lineWidth ? 14 : 11, 11);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_.resolved());
        // The line is centred in the height of 11: a width of 2 starts at 4.5 and ends at 6.5.
        if (lineWidth_)
            painter.drawRect(QRectF(0, (11 - *lineWidth_) / 2, 14, *lineWidth_));
        else
            painter.drawRoundedRect(QRectF(0, 0, 11, 11), 3, 3);
    }

private:
    ChartColor color_;
    std::optional<double> lineWidth_;
};

} // namespace

ChartLegendEntry::ChartLegendEntry(ChartColor color, const QString& label, QWidget* parent,
                                   std::optional<double> lineWidth)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new LegendKeySwatch(color, lineWidth, this), 0, Qt::AlignVCenter);
    row->addWidget(new ThemedLabel(label, ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
}

} // namespace lumo
