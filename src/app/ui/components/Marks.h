#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/ThemedLabel.h"
#include "store/Review.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace lumo {

// A 7-px dot in the tone's colour (faint for none), or in a colour given instead.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    explicit StatusDot(Tone tone, std::optional<ColorToken> color = std::nullopt, QWidget* parent = nullptr);
    void setTone(Tone tone, std::optional<ColorToken> color = std::nullopt);
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tone tone_;
    std::optional<ColorToken> color_;
};

// A dot and a one-line text in the tone's colour (secondary for none); no background.
class Pill : public QWidget {
    Q_OBJECT
public:
    Pill(const QString& text, Tone tone, QWidget* parent = nullptr);
    void set(const QString& text, Tone tone);
    QString text() const { return label_->text(); }
    Tone tone() const { return tone_; }
    // Its text's font, for rows that stand on a text baseline.
    QFont textFont() const;

private:
    Tone tone_;
    StatusDot* dot_;
    ThemedLabel* label_;
};

// A verdict line: a dot on the first line (accent for none) and the text in the callout style.
class Verdict : public QWidget {
    Q_OBJECT
public:
    Verdict(const QString& text, Tone tone, QWidget* parent = nullptr);
};

// A 6-px track with a fill of value / 100 (clamped); without a value, the missing text.
class Bar : public QWidget {
    Q_OBJECT
public:
    Bar(std::optional<int64_t> value, ColorToken tint, const QString& missing, QWidget* parent = nullptr);
    void setValue(std::optional<int64_t> value);
    std::optional<int64_t> value() const { return value_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int64_t> value_;
    ColorToken tint_;
    QString missing_;
};

// "24 / 30", coloured by how near the count is to the limit.
class CharMeter : public ThemedLabel {
    Q_OBJECT
public:
    CharMeter(int64_t count, int64_t limit, QWidget* parent = nullptr);
};

// A country code in upper case.
class CountryTag : public ThemedLabel {
    Q_OBJECT
public:
    explicit CountryTag(const QString& code, QWidget* parent = nullptr);
    // Its font, for the rows that paint a tag: caption at medium weight, digits of equal width.
    static QFont font();
};

// The second opinions on one draft as pills; nothing (and no space) without reviews unless asked.
class ReviewBadge : public QWidget {
    Q_OBJECT
public:
    ReviewBadge(const std::vector<Review>& reviews, bool showEmpty, QWidget* parent = nullptr);
};

// A listing score against the last weekly check; hidden without one.
class ScoreChangeBadge : public ThemedLabel {
    Q_OBJECT
public:
    ScoreChangeBadge(int64_t now, std::optional<int64_t> then, QWidget* parent = nullptr);
};

// The three score bands: "under 40", "40–69", "70+".
class ScoreBandLegend : public QWidget {
    Q_OBJECT
public:
    explicit ScoreBandLegend(QWidget* parent = nullptr);
};

// A score's band dot and the score, right-aligned in 24 px.
class ScoreMeter : public QWidget {
    Q_OBJECT
public:
    explicit ScoreMeter(int64_t score, QWidget* parent = nullptr);
};

} // namespace lumo
