#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/Theme.h"

#include <QLabel>
#include <array>
#include <utility>

namespace lumo {

// A label in a theme colour that follows the appearance, showing its text as plain text (never as
// markup). One-line labels may cut their text with an ellipsis instead of growing; a cut text the
// user may select and copy whole is a SelectableCutText.
class ThemedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ThemedLabel(const QString& text = {}, ColorToken color = ColorToken::text,
                         QWidget* parent = nullptr);
    ThemedLabel(const QString& text, ColorToken color, const QFont& font, QWidget* parent = nullptr);

    ColorToken colorToken() const { return color_; }
    void setColorToken(ColorToken color);
    // Cut to one line with "…" where `mode` says (at the end unless told) when narrower than the text.
    void setElided(bool elided, Qt::TextElideMode mode = Qt::ElideRight);
    // The one line as it is drawn: the text, or the text cut to the label's width when it is elided.
    QString shownText() const;
    // Wraps to at most `lines` lines, the last shown one ending in "…" when the text goes on.
    void setLineLimit(int lines);
    int lineLimit() const { return lineLimit_; }
    // Wraps, but asks for the width of its text on one line, so a layout with room keeps it whole
    // on one line and only a narrow place makes it wrap.
    void setWrapsOnlyWhenNarrow();
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();
    int limitedHeight() const;
    // QLabel's height for the width, kept while what it measured stays the same.
    int wrappedHeight(int width) const;
    // Paints the first lines and the cut last one; false when the text fits the limit.
    bool paintLimitedLines();

    ColorToken color_;
    bool elided_ = false;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
    int lineLimit_ = 0; // none
    bool wrapsOnlyWhenNarrow_ = false;
    // A wrapped label's heights by width, for what they were measured with: every layout pass asks
    // again, and the text layout behind each answer is the costliest part of laying out a screen.
    struct Measured {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        int minimumWidth = 0;
        bool wrapped = false;
        bool operator==(const Measured&) const = default;
    };
    mutable Measured measured_;
    mutable std::array<std::pair<int, int>, 4> heights_{}; // width, height; width 0 is unused
    mutable size_t nextHeight_ = 0;
};

} // namespace lumo
