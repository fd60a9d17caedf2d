/*
 * Splits a keyword text into chips and, when another text is given to compare with, marks the
 * keywords that the other one lacks. The marks are worked out once in the constructor and decide
 * each chip's fill, strike and text colour. The chips look up their theme colours while painting.
 */
#include "app/ui/components/KeywordDiffChips.h"

#include "app/model/WordDiff.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace lumo {

namespace {

// One keyword on a rounded chip: filled softly when marked, outlined when not.
class DiffChip : public QLabel {
public:
    // Without a tone the chip is only outlined; the strike goes into the font, which paintEvent
    // hands to the painter.
    DiffChip(const QString& text, std::optional<Tone> markTone, bool strike, ColorToken color,
             QWidget* parent)
        : QLabel(parent), markTone_(markTone), color_(color) {
        setTextFormat(Qt::PlainText);
        setText(text);
        QFont font = Theme::font(TextStyle::callout);
        font.setStrikeOut(strike);
        setFont(font);
        setContentsMargins(6, 1, 6, 1);
        // Colours are read at each paint, so a repaint is enough to follow a change of appearance.
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (markTone_) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, Theme::softFill(*markTone_));
        } else {
            paintOutline(painter, QRectF(rect()), 6);
        }
        painter.setPen(Theme::color(color_));
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignCenter, text());
    }

private:
    std::optional<Tone> markTone_;
    ColorToken color_;
};

} // namespace

KeywordDiffChips::KeywordDiffChips(const std::string& text, const std::optional<std::string>& other,
                                   Mark mark, const std::string& language, QWidget* parent)
    : QWidget(parent) {
    const std::vector<std::string> keywords = WordDiff::keywords(text);
    // The loop below reads marks_ by keyword index, so there must be a flag for each keyword, in
    // the same order. With nothing to compare, all are false.
    marks_ =
        other ? WordDiff::missingKeywords(text, *other, language) : std::vector<bool>(keywords.size(), false);
    auto* flow = new FlowLayout(4, this);
    flow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t index = 0; index < keywords.size(); ++index) {
        const bool marked = marks_[index];
        const std::optional<Tone> tone =
            marked ? std::optional(mark == Mark::added ? Tone::good : Tone::bad) : std::nullopt;
        // In a comparison the unmarked keywords step back in the secondary colour; without one,
        // all keep the normal text colour.
        const ColorToken color = other && !marked ? ColorToken::secondaryText : ColorToken::text;
        flow->addWidget(new DiffChip(QString::fromStdString(keywords[index]), tone,
                                     marked && mark == Mark::removed, color, this));
    }
    setToolTip(QString::fromStdString(text));
    // The whole text names the row, so it can be heard as one item instead of chip by chip.
    setAccessibleName(QString::fromStdString(text));
    Accessibility::makeReadStop(*this, tr("Keywords"));
}

} // namespace lumo
