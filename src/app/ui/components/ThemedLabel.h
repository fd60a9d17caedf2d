#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/Theme.h"

#include <QLabel>
#include <array>
#include <utility>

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
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();

    ColorToken color_;
    bool elided_ = false;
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
