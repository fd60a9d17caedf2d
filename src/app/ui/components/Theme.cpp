/*
 * Turns colour roles and text styles into concrete colours, palettes and fonts, and keeps the
 * application's palette in step with the light or dark choice. Appearance holds that choice in one
 * shared object; Theme asks it on each lookup that names no appearance, then indexes a table
 * parsed once from hex text. Installing needs a live application and sets the style, the event
 * filter and the palette. After that, a desktop theme change or a manual override rebuilds the
 * palette first and then signals, only if light and dark really swapped. Fonts start from the
 * application's font.
 */
#include "app/ui/components/Theme.h"

#include "app/ui/components/FieldStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace lumo {

namespace {

// Both texts go through Theme::hex, which drops the first character. The rows are found by
// position alone, so a new role needs its row at the same place as its enum value.
struct TokenPair {
    const char* light;
    const char* dark;
};

// In the order of ColorToken.
constexpr std::array<TokenPair, 19> themeTokens{{
    {"#F7F8FA", "#0E131B"}, // background
    {"#FFFFFF", "#151B25"}, // surface
    {"#F1F3F6", "#0B1017"}, // subtleFill
    {"#E5E8EE", "#232C39"}, // border
    {"#111827", "#E6EAF1"}, // text
    {"#596273", "#A2ADBD"}, // secondaryText
    {"#9AA3B2", "#677385"}, // faintText
    {"#5C6678", "#A2ADBD"}, // mutedText
    {"#1264D6", "#4C9DFF"}, // accentStrong
    {"#2486FD", "#4C9DFF"}, // accent
    {"#EEF4FF", "#18263C"}, // accentFill
    {"#16A34A", "#34D399"}, // good
    {"#C77700", "#FBBF24"}, // okay
    {"#DC2626", "#F87171"}, // bad
    {"#137F52", "#34D399"}, // goodText
    {"#946300", "#FBBF24"}, // okayText
    {"#C23A4B", "#F87171"}, // badText
    {"#B0B1B2", "#465468"}, // fieldOutline (light: as the platform style draws it on the background)
    {"#FFCC00", "#FFD60A"}, // yellow
}};

// Each token is read once; the statics are thread-safe to initialise.
const std::array<std::array<QColor, 2>, 19>& themeColors() {
    static const auto colors = [] {
        std::array<std::array<QColor, 2>, 19> made;
        // Slot 0 is light and slot 1 is dark, the order Theme::color relies on when it picks by
        // the dark flag.
        for (size_t i = 0; i < themeTokens.size(); ++i)
            made[i] = {Theme::hex(themeTokens[i].light), Theme::hex(themeTokens[i].dark)};
        return made;
    }();
    return colors;
}

} // namespace

Appearance& Appearance::shared() {
    // Never deleted, so the object stays valid for widgets that are still connected while the
    // program shuts down.
    static Appearance* appearance = new Appearance();
    return *appearance;
}

Appearance::Appearance() {
    if (const char* chosen = std::getenv("LUMO_APPEARANCE")) {
        // Only the exact lower-case words count; with another value the override stays empty and
        // the desktop decides.
        const std::string_view value(chosen);
        if (value == "dark") override_ = true;
        if (value == "light") override_ = false;
    }
}

void Appearance::install() {
    // Without an application this does nothing and leaves installed_ false, so a later call can
    // still do the whole set-up.
    if (!qApp) return;
    if (!installed_) {
        // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
        systemDark_ = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        // Read the system's appearance first: a new style brings a palette of its own.
        QApplication::setStyle(new FieldStyle);
        qApp->installEventFilter(this);
        installed_ = true;
    }
    // Outside the guard, so a repeated call sets the palette again without adding a second style
    // or filter.
    apply();
}

// An empty value hands the choice back to the desktop. Before install only the stored choice
// changes, and the palette waits for install. The palette is set ahead of the signal, so listeners
// already find the new one; overriding to dark on a dark desktop signals nothing.
void Appearance::setOverride(std::optional<bool> dark) {
    const bool before = isDark();
    override_ = dark;
    if (installed_) apply();
    if (before != isDark()) Q_EMIT changed();
}

void Appearance::apply() {
    // While this is set, eventFilter ignores theme changes, so one delivered during the palette
    // change can't start another round.
    applying_ = true;
    QApplication::setPalette(Theme::palette(isDark()));
    applying_ = false;
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ThemeChange && !applying_) {
        const bool before = isDark();
        applying_ = true;
        // Drops the theme's own palette first; otherwise the window colour read next would be the
        // one apply() had set, not the desktop's.
        QApplication::setPalette(QPalette());
        systemDark_ = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        applying_ = false;
        apply();
        // With an override in force isDark() doesn't move and nothing is signalled, yet
        // systemDark_ is up to date for when the override is lifted.
        if (before != isDark()) Q_EMIT changed();
    }
    return QObject::eventFilter(watched, event);
}

// For "#1264D6" the digits "1264D6" give red 18, green 100 and blue 214.
QColor Theme::hex(std::string_view text) {
    std::string_view digits = text.empty() ? text : text.substr(1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    uint32_t value = 0;
    if (!digits.empty()) {
        const bool negative = digits.front() == '-';
        if (negative) digits.remove_prefix(1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // A number that stops early also counts as unreadable: "#12G4" would leave 0x12 in value,
        // so it is reset to black. More digits than 32 bits can hold end the same way, and a minus
        // sign can only lead to black.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            (negative && value != 0))
            value = 0;
    }
    return QColor::fromRgbF(static_cast<float>((value >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((value >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(value & 0xFF) / 255.0f, 1.0f);
}

QColor Theme::color(ColorToken token, bool dark) {
    return themeColors()[static_cast<size_t>(token)][dark ? 1 : 0];
}

QColor Theme::color(ColorToken token) {
    return color(token, Appearance::shared().isDark());
}

QColor Theme::toneFill(Tone tone, double opacity) {
    // The none tone returns here, so its opacity argument has no effect.
    if (tone == Tone::none) return color(ColorToken::subtleFill);
    QColor fill = color(toneColor(tone, ColorToken::subtleFill));
    fill.setAlphaF(static_cast<float>(opacity));
    return fill;
}

QColor Theme::translucent(ColorToken token, double opacity) {
    return translucent(color(token), opacity);
}

// The opacity multiplies the alpha the colour already has: 0.4 of a half-transparent colour gives
// 0.2. toneFill, by contrast, replaces the alpha.
QColor Theme::translucent(const QColor& color, double opacity) {
    QColor faded = color;
    faded.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
    return faded;
}

namespace {

// Undoes the sRGB curve on each channel before weighting, so that black gives 0 and white gives 1.
// Alpha is ignored, so a translucent colour has to be blended onto its background first.
double relativeLuminance(const QColor& color) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The greys from faintest to strongest: where one can't be seen, the next is the nearest that can.
constexpr std::array<ColorToken, 5> greysByStrength{ColorToken::border, ColorToken::faintText, ColorToken::mutedText,
                                                    ColorToken::secondaryText, ColorToken::text};

} // namespace

double Theme::contrast(const QColor& one, const QColor& other) {
    const double first = relativeLuminance(one);
    const double second = relativeLuminance(other);
    // Taking the larger over the smaller makes the order of arguments irrelevant, and 0.05 keeps
    // the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor Theme::seenOn(ColorToken token, double opacity, ColorToken behind, double least) {
    const double seen = least;
    const QColor card = color(behind);
    const auto grey = std::find(greysByStrength.begin(), greysByStrength.end(), token);
    std::vector<ColorToken> roles{token};
    // A grey brings every stronger grey along as a fallback; other roles have only themselves.
    if (grey != greysByStrength.end()) roles.assign(grey, greysByStrength.end());
    for (const ColorToken role : roles) {
        const QColor whole = color(role);
        // Even whole, this role would be too faint. The light border on the white surface reaches
        // about 1.2 and faintText about 2.5, so at a least of 3 the search settles on mutedText,
        // at about 5.8.
        if (contrast(whole, card) < seen) continue;
        // Opacity only ever rises, in small steps, so the least that is seen is found; a stronger
        // grey standing in starts from nothing, to stay as near the asked look as it can.
        for (double alpha = role == token ? std::clamp(opacity, 0.0, 1.0) : 0.0;;
             alpha = std::min(1.0, alpha + 0.02)) {
            // Mixes the two as painting at this opacity would, since contrast looks only at opaque
            // colours. What is returned is the role with its alpha, not this mix.
            const QColor shown = blend(card, whole, alpha);
            if (contrast(shown, card) >= seen || alpha >= 1.0) return translucent(whole, alpha);
        }
    }
    // No candidate stands far enough apart, so the last one is returned whole and the caller may
    // get less contrast than it asked for.
    return color(roles.back());
}

QColor Theme::blend(const QColor& from, const QColor& to, double amount) {
    // Clamped, so a spring that overshoots to 1.2 rests at the target colour instead of leaving
    // the valid channel range.
    const float t = static_cast<float>(std::clamp(amount, 0.0, 1.0));
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// Takes the appearance as an argument and doesn't ask Appearance, so either palette can be built
// at any time.
QPalette Theme::palette(bool dark) {
    const auto c = [dark](ColorToken token) { return color(token, dark); };
    QPalette palette;
    palette.setColor(QPalette::Window, c(ColorToken::background));
    palette.setColor(QPalette::WindowText, c(ColorToken::text));
    palette.setColor(QPalette::Base, c(ColorToken::surface));
    palette.setColor(QPalette::AlternateBase, c(ColorToken::subtleFill));
    palette.setColor(QPalette::Text, c(ColorToken::text));
    palette.setColor(QPalette::Button, c(ColorToken::surface));
    palette.setColor(QPalette::ButtonText, c(ColorToken::text));
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, c(ColorToken::accentStrong));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, c(ColorToken::accentStrong));
    palette.setColor(QPalette::LinkVisited, c(ColorToken::accentStrong));
    palette.setColor(QPalette::PlaceholderText, c(ColorToken::faintText));
    palette.setColor(QPalette::ToolTipBase, c(ColorToken::surface));
    palette.setColor(QPalette::ToolTipText, c(ColorToken::text));
    palette.setColor(QPalette::Light, c(ColorToken::surface));
    palette.setColor(QPalette::Midlight, c(ColorToken::subtleFill));
    palette.setColor(QPalette::Mid, c(ColorToken::border));
    palette.setColor(QPalette::Dark, c(ColorToken::border));
    palette.setColor(QPalette::Shadow, c(ColorToken::border));
    // Must follow the calls above: setting a role without a group writes it for all groups, which
    // would overwrite these disabled colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c(ColorToken::faintText));
    return palette;
}

QFont Theme::font(double pixels, QFont::Weight weight) {
    QFont font = QApplication::font();
    // Pixel sizes are whole numbers, so this rounds to the nearest: 12.5 becomes 13 and 12.4
    // becomes 12.
    font.setPixelSize(static_cast<int>(pixels + 0.5));
    font.setWeight(weight);
    return font;
}

namespace {

// Each text style's size in pixels and the weight it takes when none is asked for, in the order of
// TextStyle.
struct TextStyleLook {
    double pixels;
    QFont::Weight weight;
};
constexpr std::array<TextStyleLook, 15> textStyleLooks{{
    {13, QFont::Normal},   // body
    {12, QFont::Normal},   // callout
    {11, QFont::Normal},   // subheadline: as large as the caption beside it, which it outweighs
    {11, QFont::Normal},   // caption
    {10, QFont::Normal},   // caption2
    {13, QFont::DemiBold}, // headline
    {12, QFont::DemiBold}, // sectionTitle
    {14, QFont::Normal},   // cardTitle
    {15, QFont::Normal},   // title3
    {17, QFont::Normal},   // title2
    {18, QFont::Normal},   // figure
    {20, QFont::Normal},   // display
    {22, QFont::Normal},   // title1
    {24, QFont::Normal},   // detailTitle
    {26, QFont::Normal},   // largeTitle
}};
// Stops the build when a style is added before largeTitle without its row, or when a row is extra.
// It can't tell whether the rows are in the right order.
static_assert(textStyleLooks.size() == static_cast<size_t>(TextStyle::largeTitle) + 1);

} // namespace

QFont Theme::font(TextStyle style, QFont::Weight weight) {
    const TextStyleLook& look = textStyleLooks.at(static_cast<size_t>(style));
    // Normal stands for "none asked", so a headline asked for in Normal still comes out DemiBold;
    // the overload taking pixels gives a regular weight at that size.
    return font(look.pixels, weight == QFont::Normal ? look.weight : weight);
}

namespace {

QFont themeWithTabularDigits(QFont font) {
    // Replaces only the family list; the size and weight chosen by the caller stay.
    font.setFamilies({QStringLiteral("Noto Sans")});
    return font;
}

} // namespace

QFont Theme::tabularFont(double pixels, QFont::Weight weight) {
    return themeWithTabularDigits(font(pixels, weight));
}

QFont Theme::tabularFont(TextStyle style, QFont::Weight weight) {
    return themeWithTabularDigits(font(style, weight));
}

QFont Theme::monospacedFont(TextStyle style) {
    QFont mono = font(style);
    mono.setFamily(QStringLiteral("monospace"));
    // The hint steers Qt to another fixed-width font where no family matches the name.
    mono.setStyleHint(QFont::Monospace);
    return mono;
}

// The font must already be sized in pixels, as those from Theme::font are, because the steps start
// from its pixel size. With 20 pixels and a smallest of 0.8 it tries whole sizes from 20 down to
// 16.
QFont Theme::shrunkToFit(QFont font, const QString& text, int width, double smallest) {
    const double full = font.pixelSize();
    // The 0.01 absorbs floating-point error, so the smallest size itself still gets its try.
    for (double size = full; size >= full * smallest - 0.01; size -= 0.5) {
        font.setPixelSize(static_cast<int>(size));
        if (QFontMetrics(font).horizontalAdvance(text) <= width) return font;
    }
    // Nothing fitted: the text is still too wide at this size, and the caller has to cut it.
    font.setPixelSize(static_cast<int>(std::ceil(full * smallest)));
    return font;
}

QFont Theme::capsFont() {
    QFont caps = font(11, QFont::DemiBold);
    // Absolute spacing is added per letter, so ten letters grow by about 5.5 pixels; measure
    // captions with this font, not an untracked one.
    caps.setLetterSpacing(QFont::AbsoluteSpacing, 0.55);
    return caps;
}

} // namespace lumo
