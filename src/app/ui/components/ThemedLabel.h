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
    explicit ThemedLabel(const QString& text = {}, ColorToken color = ColorToken::text,
                         QWidget* parent = nullptr);
    ThemedLabel(const QString& text, ColorToken color, const QFont& font, QWidget* parent = nullptr);

    ColorToken colorToken() const { return color_; }
    void setColorToken(ColorToken color);
    // Cut to one line with "…" at the end when narrower than the text.
    void setElided(bool elided);
    // Wrapped, at most `lines` high, the last line ending in "…" when the text needs more; 0 for
    // no limit.
    void setLineLimit(int lines);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();
    // The wrapped lines the text takes at the width, cut to the limit with "…" at the end.
    QStringList limitedLines(int width) const;

    ColorToken color_;
    bool elided_ = false;
    int lineLimit_ = 0;
};

} // namespace lumo
