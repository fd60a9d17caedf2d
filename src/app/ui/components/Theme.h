#pragma once

#include "app/model/Tone.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <optional>
#include <string_view>

class QPalette;

namespace lumo {

// Light or dark, after the desktop. Qt 6.4 has no colour-scheme call, so the desktop's choice is
// read from the platform palette's window colour; "LUMO_APPEARANCE" (light or dark) and
// `setOverride` choose one by hand. On every change the application's palette is rebuilt from the
// theme, so standard widgets and everything painted with Theme follow at once.
class Appearance : public QObject {
    Q_OBJECT
public:
    static Appearance& shared();

    bool isDark() const { return override_.value_or(systemDark_); }
    void setOverride(std::optional<bool> dark);
    // Installs the theme's palette on the application; called once the application exists.
    void install();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Appearance();
    void apply();

    std::optional<bool> override_;
    bool systemDark_ = false;
    bool installed_ = false;
    bool applying_ = false;
};

// The window's text styles, in logical pixels: the platform's text styles, then the sizes of the
// system font the screens set figures, titles and lead sentences in, smallest first.
enum class TextStyle {
    body,
    callout,
    subheadline,
    caption,
    caption2,
    headline,
    // 12, semibold unless told: a section's small title inside a card.
    sectionTitle,
    // 14: a card's own title line.
    cardTitle,
    // 15: a card's or a small sheet's title, a headline sentence.
    title3,
    // 17: a sheet's title, a detail's name, a card's lead sentence.
    title2,
    // 18: a count that leads a detail.
    figure,
    // 20: a screen's one-sentence answer, an empty screen's title, a group's count.
    display,
    // 22: a screen's title, a tile's figure.
    title1,
    // 24: the name a detail opens with.
    detailTitle,
    // 26: a stat's big figure, the sign-in page's title.
    largeTitle,
};

// The theme's colours, fills and fonts.
struct Theme {
    Theme() = delete;

    // "#RRGGBB" after its first character, read as one unsigned 32-bit hexadecimal number (one
    // leading "+" allowed); bits 24 to 31 are ignored. Anything unreadable is black.
    static QColor hex(std::string_view text);
    static QColor color(ColorToken token, bool dark);
    // In the current appearance.
    static QColor color(ColorToken token);
    // The tone's colour at the opacity; the none tone is the subtle fill at full opacity.
    static QColor toneFill(Tone tone, double opacity);
    static QColor strongFill(Tone tone) { return toneFill(tone, 0.22); }
    static QColor softFill(Tone tone) { return toneFill(tone, 0.12); }
    // A colour at an opacity, for the fills, edges and marks a Part gives at one.
    static QColor translucent(ColorToken token, double opacity);
    static QColor translucent(const QColor& color, double opacity);
    // How far apart two opaque colours stand, as the desktop's accessibility guidelines measure it:
    // from 1 (the same) to 21 (black on white).
    static double contrast(const QColor& one, const QColor& other);
    // The role at `opacity` over `behind`, raised to the least opacity at which it stands `least`
    // apart from it (3, what a bar or a swatch needs to be seen); a grey role that can't reach that
    // even whole gives way to the nearest stronger grey that can.
    static QColor seenOn(ColorToken token, double opacity, ColorToken behind, double least = 3.0);
    // From one colour towards another by `amount` (0 to 1), alpha too: a look moving with a spring.
    static QColor blend(const QColor& from, const QColor& to, double amount);
    static QPalette palette(bool dark);

    static QFont font(double pixels, QFont::Weight weight = QFont::Normal);
    static QFont font(TextStyle style, QFont::Weight weight = QFont::Normal);
    // The same sizes with digits of equal width, so figures that change or stand in columns do not
    // jiggle: Noto Sans (a set-up dependency), whose figures are tabular by default.
    static QFont tabularFont(double pixels, QFont::Weight weight = QFont::Normal);
    static QFont tabularFont(TextStyle style, QFont::Weight weight = QFont::Normal);
    // `font`, smaller by steps down to `smallest` of its size until `text` fits in `width`: a name
    // that may shrink before it is cut.
    static QFont shrunkToFit(QFont font, const QString& text, int width, double smallest);
    // Section captions and sortable headers: 11 px semibold, tracked 0.55 px; the text itself is
    // upper-cased by the caller (CapsLabel).
    static QFont capsFont();
    // Every character as wide as the next, for codes, paths and commands.
    static QFont monospacedFont(TextStyle style);
};

} // namespace lumo
