/*
 * Puts a small painted square and a caption in one row, as the key to a tone. The square is a
 * nested widget that looks its colours up in the theme as it paints.
 */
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
    // Reading the theme here rather than in the constructor lets a repaint pick up new colours. A
    // soft swatch carries its tone in the edge alone, a solid one in the fill.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A toned swatch has no line: its fill reaches the box's edge.
        const QColor edge = soft_                  ? Theme::color(toneColor(tone_, ColorToken::faintText))
                            : tone_ == Tone::none ? Theme::color(ColorToken::border)
                                                  : QColor(Qt::transparent);
        paintOutline(painter, QRectF(rect()), 3,
                     {.fill = soft_ ? Theme::color(ColorToken::surface) : Theme::strongFill(tone_), .edge = edge});
    }

private:
    Tone tone_;
    bool soft_;
};

Legend::Legend(Tone tone, const QString& text, bool soft, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Both children belong to this widget; the row only places them.
    row->addWidget(new Swatch(tone, soft, this));
    row->addWidget(new ThemedLabel(text, ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
}

} // namespace lumo
