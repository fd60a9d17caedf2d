#pragma once

#include "app/ui/components/ThemedLabel.h"

#include <QWidget>
#include <optional>

class QPainter;
class QVBoxLayout;

namespace lumo {

// The theme colour behind a widget: the fill of its nearest filled ancestor (the surface inside a
// card); none when an ancestor with a palette background or the window comes first.
std::optional<ColorToken> themedColorBehind(const QWidget& widget);

// The card surface: a rounded rectangle (radius 8) filled with the surface colour, its content
// clipped to the rounded corners, and a 1-px border drawn inside its edge over the content. The
// content brings its own padding.
class CardSurface : public QWidget {
    Q_OBJECT
public:
    explicit CardSurface(QWidget* parent = nullptr);
    // The same look for a card that a list paints itself, on whatever lies behind it.
    static void paint(QPainter& painter, const QRectF& card);
    // What lies behind the card: the fill of the nearest filled ancestor, or nothing for a card
    // that is a window of its own.
    std::optional<QColor> backdrop() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Corners;
    Corners* corners_ = nullptr;
};

// How much room a card keeps around its content and between its parts.
enum class CardPadding {
    // 14 around, 8 between.
    regular,
    // 18 around, 14 between: a card that leads a section of its screen.
    roomy,
};

// A card: its content padded on the card surface (by 14 unless roomy), full width.
class Card : public CardSurface {
    Q_OBJECT
public:
    static constexpr int padding = 14;

    explicit Card(QWidget* parent = nullptr);
    explicit Card(CardPadding padding, QWidget* parent = nullptr);
    QVBoxLayout& content() { return *content_; }

private:
    QVBoxLayout* content_;
};

// A card with a titled label (a symbol in the accent colour) above its content.
class AgentCard : public Card {
    Q_OBJECT
public:
    AgentCard(const QString& title, const QString& symbol, QWidget* parent = nullptr);
};

// A section caption: upper case, 11 px semibold, tracked.
class CapsLabel : public ThemedLabel {
    Q_OBJECT
public:
    explicit CapsLabel(const QString& text, ColorToken color = ColorToken::secondaryText, QWidget* parent = nullptr);
};

// A screen's title (22 px bold) with an optional wrapping subtitle at most 680 wide, and a
// trailing widget at the bottom right.
class ScreenHeader : public QWidget {
    Q_OBJECT
public:
    ScreenHeader(const QString& title, const QString& subtitle, QWidget* trailing = nullptr,
                 QWidget* parent = nullptr);
    ThemedLabel& title() { return *title_; }
    ThemedLabel* subtitle() { return subtitle_; }
    // Takes the focus on the title, for a screen just arrived at from inside the one before: it says
    // which step this is and, when given, what happened on the way.
    void land(const QString& step, const QString& whatHappened = {});

private:
    ThemedLabel* title_;
    ThemedLabel* subtitle_ = nullptr;
};

// A widget that fills itself with a theme colour (the window's background, bars).
class FilledArea : public QWidget {
    Q_OBJECT
public:
    explicit FilledArea(ColorToken fill, QWidget* parent = nullptr);
    ColorToken fill() const { return fill_; }
    void setTopHairline(bool on);
    // Rounds the fill's corners (continuous in look, drawn antialiased); 0 keeps them square.
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorToken fill_;
    bool hairline_ = false;
    double radius_ = 0;
};

// A one-pixel line in the border colour.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumo
