#include "app/ui/languages/Legend.h"

#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace lumo {

class Legend::Swatch : public QWidget {
public:
    Swatch(Tone tone, bool soft, QWidget* parent) : QWidget(parent), tone_(tone), soft_(soft) {
        setFixedSize(11, 11);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(soft_ ? Theme::color(ColorToken::surface) : Theme::strongFill(tone_));
        if (soft_)
            painter.setPen(QPen(Theme::color(toneColor(tone_, ColorToken::faintText)), 1));
        else if (tone_ == Tone::none)
            painter.setPen(QPen(Theme::color(ColorToken::border), 1));
        else
            painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(box, 3, 3);
    }

private:
    Tone tone_;
    bool soft_;
};

Legend::Legend(Tone tone, const QString& text, bool soft, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new Swatch(tone, soft, this));
    row->addWidget(new ThemedLabel(text, ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
}

} // namespace lumo
