#include "app/ui/languages/Legend.h"

#include "app/ui/components/Outline.h"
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
        const QRectF box(rect());
        if (soft_) {
            paintOutline(painter, box, 3,
                         {.fill = Theme::color(ColorToken::surface),
                          .edge = Theme::color(toneColor(tone_, ColorToken::faintText))});
        } else if (tone_ == Tone::none) {
            paintOutline(painter, box, 3, {.fill = Theme::strongFill(tone_)});
        } else {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::strongFill(tone_));
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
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
