#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/Theme.h"

#include <QLabel>

namespace lumo {

// A label in a theme colour that follows the appearance, showing its text as plain text (never as
// markup). One-line labels may cut their text with an ellipsis instead of growing.
class ThemedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ThemedLabel(const QString& text = {}, ColorToken color = ColorToken::text, QWidget* parent = nullptr);
    ThemedLabel(const QString& text, ColorToken color, const QFont& font, QWidget* parent = nullptr);

    ColorToken colorToken() const { return color_; }
    void setColorToken(ColorToken color);
    // Cut to one line with "…" where `mode` says (at the end unless told) when narrower than the text.
    void setElided(bool elided, Qt::TextElideMode mode = Qt::ElideRight);
    // Wraps to at most `lines` lines, the last shown one ending in "…" when the text goes on.
    void setLineLimit(int lines);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();
    int limitedHeight() const;
    // Paints the first lines and the cut last one; false when the text fits the limit.
    bool paintLimitedLines();

    ColorToken color_;
    bool elided_ = false;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
    int lineLimit_ = 0; // none
};

} // namespace lumo
