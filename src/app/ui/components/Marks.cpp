/*
 * Small marks that show a state, a score or a count through colour and a short text. Most are
 * built from a status dot and themed labels in a row without margins, while the dot and the bar
 * paint themselves. Wording, and for several marks the colour, comes from ComponentTexts, so the
 * widgets mainly arrange and display. The bar also has its own accessible interface, registered
 * when the first bar is made. Several marks hide themselves when there is nothing to show.
 */
#include "app/ui/components/Marks.h"

#include "app/model/ComponentTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/PlainText.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

namespace lumo {

namespace {

// A bar is heard as a progress bar with its value out of 100, as it is drawn; without a value it
// is heard as its text.
class BarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarAccessible(Bar& bar) : QAccessibleWidget(&bar) {}

    QAccessible::Role role() const override {
        return bar().value() ? QAccessible::ProgressBar : QAccessible::StaticText;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The value interface is offered only while there is a value, in step with the role, so a
        // reader never hears 0 for a missing one.
        if (type == QAccessible::ValueInterface && bar().value()) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return QVariant::fromValue(bar().value().value_or(0)); }
    // A bar only displays, so assistive tools can't change its value.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The cast holds because the constructor accepts nothing but a Bar.
    const Bar& bar() const { return *static_cast<const Bar*>(widget()); }
};

// Qt asks this factory about other objects too; null leaves them to their usual interface.
QAccessibleInterface* barAccessible(const QString&, QObject* object) {
    auto* bar = qobject_cast<Bar*>(object);
    return bar ? new BarAccessible(*bar) : nullptr;
}

// The layout installs itself on the owner. Margins are cleared because the style would otherwise
// add its own.
QHBoxLayout* marksRow(QWidget* owner, int spacing) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

StatusDot::StatusDot(Tone tone, std::optional<ColorToken> color, QWidget* parent)
    : QWidget(parent), tone_(tone), color_(color) {
    setFixedSize(7, 7);
    Accessibility::makeDecorative(*this);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void StatusDot::setTone(Tone tone, std::optional<ColorToken> color) {
    tone_ = tone;
    color_ = color;
    update();
}

QColor StatusDot::fill() const {
    // A given colour wins over the tone.
    return Theme::color(color_.value_or(toneColor(tone_, ColorToken::faintText)));
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawEllipse(QRectF(rect()));
}

Pill::Pill(const QString& text, Tone tone, QWidget* parent)
    : QWidget(parent), tone_(tone), dot_(new StatusDot(tone, std::nullopt, this)),
      label_(new ThemedLabel(text, toneColor(tone, ColorToken::secondaryText),
                             Theme::font(TextStyle::caption, QFont::Medium), this)) {
    // With the stretch below, the label takes the width left beside the dot and shortens its text
    // when that is too little.
    label_->setElided(true);
    QHBoxLayout* row = marksRow(this, 6);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1);
    Accessibility::makeOneElement(*this);
}

QFont Pill::textFont() const {
    return label_->font();
}

void Pill::set(const QString& text, Tone tone) {
    tone_ = tone;
    // Passing no colour also clears any colour the dot was given before.
    dot_->setTone(tone);
    label_->setText(text);
    label_->setColorToken(toneColor(tone, ColorToken::secondaryText));
}

Verdict::Verdict(const QString& text, Tone tone, QWidget* parent) : QWidget(parent) {
    QHBoxLayout* row = marksRow(this, 8);
    auto* label = new ThemedLabel(text, ColorToken::text, Theme::font(TextStyle::callout), this);
    label->setWordWrap(true);
    // The dot sits in the middle of the first line of text.
    auto* holder = new QWidget(this);
    // The holder is as tall as one line and stays at the top, so the dot keeps to the first line
    // when the text wraps.
    holder->setFixedSize(7, label->fontMetrics().height());
    auto* dot = new StatusDot(tone, tone == Tone::none ? std::optional(ColorToken::accent) : std::nullopt, holder);
    dot->move(0, (holder->height() - dot->height()) / 2);
    row->addWidget(holder, 0, Qt::AlignTop);
    row->addWidget(label, 1);
}

Bar::Bar(std::optional<int64_t> value, ColorToken tint, const QString& missing, QWidget* parent)
    : QWidget(parent), tint_(tint), missing_(missing) {
    // A static initialiser runs once per process, so further bars don't install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&barAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setValue(value);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// Keeps the accessible name, the height and the painting in step with the value, which may come or
// go at any time.
void Bar::setValue(std::optional<int64_t> value) {
    const bool changed = value != value_;
    value_ = value;
    setAccessibleName(value ? QString::fromStdString(ComponentTexts::barAccessibility(*value)) : missing_);
    // Readers are told only of a new value, not of the same one set again or of one taken away.
    if (changed && value && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, QVariant::fromValue(*value));
        QAccessible::updateAccessibility(&event);
    }
    // The track is 6 px high, but the missing text needs a full caption line. The size hint makes
    // the same choice.
    setFixedHeight(value ? 6 : QFontMetrics(Theme::font(TextStyle::caption)).height());
    update();
}

QSize Bar::sizeHint() const {
    return {160, value_ ? 6 : QFontMetrics(Theme::font(TextStyle::caption)).height()};
}

void Bar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!value_) {
        painter.setFont(Theme::font(TextStyle::caption));
        painter.setPen(Theme::color(ColorToken::faintText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, missing_);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::border));
    // A radius of 3 is half the track's height, which makes the ends fully round.
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    // A fraction of 0.4 on a bar 160 px wide fills 64 px; at 0 only the track shows.
    const double fill = ComponentTexts::barFraction(*value_) * width();
    if (fill <= 0) return;
    painter.setBrush(Theme::color(tint_));
    painter.drawRoundedRect(QRectF(0, 0, fill, height()), 3, 3);
}

// Text, colour and accessible name are worked out once from these arguments; nothing here updates
// them later.
CharMeter::CharMeter(int64_t count, int64_t limit, QWidget* parent)
    : ThemedLabel(QString::fromStdString(ComponentTexts::charMeterText(count, limit)),
                  ComponentTexts::charMeterColor(count, limit), Theme::tabularFont(TextStyle::caption), parent) {
    setAccessibleName(QString::fromStdString(ComponentTexts::charMeterAccessibility(count, limit)));
}

CountryTag::CountryTag(const QString& code, QWidget* parent)
    : ThemedLabel(code.toUpper(), ColorToken::secondaryText, font(), parent) {}

// Static, so the constructor can call it before the label base exists. It hides QWidget's own
// font() for this class.
QFont CountryTag::font() {
    return Theme::tabularFont(TextStyle::caption, QFont::Medium);
}

ReviewBadge::ReviewBadge(const std::vector<Review>& reviews, bool showEmpty, QWidget* parent) : QWidget(parent) {
    QHBoxLayout* row = marksRow(this, 10);
    const auto pills = ComponentTexts::reviewPills(reviews, showEmpty);
    for (const auto& pill : pills) {
        auto* shown = new Pill(QString::fromStdString(pill.text), pill.tone, this);
        shown->setToolTip(plainText(QString::fromStdString(pill.tooltip)));
        row->addWidget(shown);
    }
    // A hidden widget takes no room in a layout, so an empty row leaves no gap.
    if (pills.empty()) hide();
}

ScoreChangeBadge::ScoreChangeBadge(int64_t now, std::optional<int64_t> then, QWidget* parent)
    : ThemedLabel({}, ColorToken::secondaryText, Theme::tabularFont(TextStyle::caption2, QFont::DemiBold), parent) {
    const auto change = ComponentTexts::scoreChange(now, then);
    // Without a change to report, the label keeps its empty text and hides.
    if (!change) {
        hide();
        return;
    }
    setText(QString::fromStdString(change->text));
    setColorToken(change->color);
    setToolTip(plainText(QString::fromStdString(change->tooltip)));
}

ScoreBandLegend::ScoreBandLegend(QWidget* parent) : QWidget(parent) {
    QHBoxLayout* row = marksRow(this, 10);
    const struct {
        const char* label;
        Tone tone;
    } bands[] = {{"under 40", Tone::bad}, {"40–69", Tone::okay}, {"70+", Tone::good}};
    // Each band gets its own inner row, so a dot stays 4 px from its label while the bands stand
    // 10 px apart.
    for (const auto& band : bands) {
        auto* item = new QWidget(this);
        QHBoxLayout* itemRow = marksRow(item, 4);
        itemRow->addWidget(new StatusDot(band.tone, std::nullopt, item));
        itemRow->addWidget(new ThemedLabel(QString::fromUtf8(band.label), ColorToken::secondaryText,
                                           Theme::font(TextStyle::caption), item));
        row->addWidget(item);
    }
}

ScoreMeter::ScoreMeter(int64_t score, QWidget* parent) : QWidget(parent) {
    QHBoxLayout* row = marksRow(this, 6);
    row->addWidget(new StatusDot(scoreTone(score), std::nullopt, this), 0, Qt::AlignVCenter);
    auto* number = new ThemedLabel(QString::number(score), ColorToken::text,
                                   Theme::tabularFont(TextStyle::callout, QFont::DemiBold), this);
    // A fixed width with right alignment keeps the digits of stacked meters in line.
    number->setFixedWidth(24);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(number);
    setToolTip(plainText(QString::fromStdString(ComponentTexts::scoreTooltip(score))));
}

} // namespace lumo
