/*
 * Builds a column of labels for one country from a CountryReview and its optional
 * VisibilityImpact, with a button at the end that asks for that country's plan. The widgets are
 * made once, in the constructor, and are not updated afterwards. What they were built from is kept
 * in shown_; shows() takes the same snapshot of newer data and compares the two, so a caller can
 * tell whether the pane still fits or has to be replaced.
 */
#include "app/ui/review/CountryDetailPane.h"

#include "app/model/review/CountryDetailTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {
namespace {

QString detailText(const std::string& text) {
    return QString::fromStdString(text);
}

// The stretch pushes the label to the left edge and the value to the right. The row starts without
// a parent and gets one, and so an owner, when the layout it is added to becomes part of the pane.
QWidget* detailNumberRow(const CountryDetailTexts::Number& number) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new ThemedLabel(detailText(number.label), ColorToken::text, Theme::font(TextStyle::callout)));
    layout->addStretch(1);
    const QFont font = number.present ? Theme::tabularFont(TextStyle::callout, QFont::DemiBold)
                                      : Theme::font(TextStyle::callout);
    layout->addWidget(new ThemedLabel(detailText(number.value),
                                      toneTextColor(number.tone, ColorToken::secondaryText), font));
    return row;
}

// nonZero colours the figure just when the count is above zero: 3 keywords down is drawn in
// badText, while 0 keeps the plain text colour.
QWidget* detailCount(const QString& label, int64_t count, ColorToken nonZero) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(new ThemedLabel(label, ColorToken::secondaryText, Theme::font(TextStyle::caption)));
    layout->addWidget(new ThemedLabel(QString::number(count), count > 0 ? nonZero : ColorToken::text,
                                      Theme::tabularFont(TextStyle::figure, QFont::Bold)));
    return block;
}

QWidget* detailMoves(const QString& title, const std::vector<CountryDetailTexts::MoveLine>& lines,
                     ColorToken tint) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(new ThemedLabel(title, ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle)));
    for (const auto& line : lines) {
        auto* row = new QHBoxLayout;
        auto* term = new ThemedLabel(detailText(line.term), ColorToken::text,
                                     Theme::font(TextStyle::callout, QFont::DemiBold));
        // The term has the stretch factor and may be shortened, so a long keyword gives way and
        // the ranks beside it keep their width.
        term->setElided(true);
        row->addWidget(term, 1);
        row->addSpacing(6);
        row->addWidget(new ThemedLabel(detailText(line.ranks), tint, Theme::tabularFont(TextStyle::callout)));
        layout->addLayout(row);
    }
    return block;
}

} // namespace

// shown_ is filled before the body runs and texts refers into it, so the labels and the snapshot
// used by shows() come from the same values. Anything else read from row here needs its own field
// in Shown, as hasRanks, up and down have; without one, shows() would stay true while the pane
// displays an old figure.
CountryDetailPane::CountryDetailPane(const CountryReview& row, const VisibilityImpact* analysis,
                                     QWidget* parent)
    : QWidget(parent), shown_(shownOf(row, analysis)) {
    const CountryDetailTexts& texts = shown_.texts;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);

    auto* title = new QVBoxLayout;
    title->setSpacing(2);
    title->addWidget(
        new ThemedLabel(detailText(texts.title), ColorToken::text, Theme::font(TextStyle::title2, QFont::Bold), this));
    auto* window = new ThemedLabel(detailText(texts.window), ColorToken::secondaryText,
                                   Theme::font(TextStyle::caption), this);
    window->setWordWrap(true);
    title->addWidget(window);
    layout->addLayout(title);

    auto* numbers = new QVBoxLayout;
    numbers->setSpacing(6);
    for (const auto& number : texts.numbers)
        numbers->addWidget(detailNumberRow(number));
    layout->addLayout(numbers);
    layout->addWidget(new Divider(Qt::Horizontal, this));

    if (row.hasRanks) {
        auto* counts = new QHBoxLayout;
        counts->setSpacing(18);
        counts->addWidget(detailCount(tr("Keywords up"), row.up, ColorToken::goodText));
        counts->addWidget(detailCount(tr("Keywords down"), row.down, ColorToken::badText));
        counts->addStretch(1);
        layout->addLayout(counts);
    }
    // detailMoves() draws its title even for an empty list, so a block without lines is left out
    // here.
    if (!texts.gains.empty())
        layout->addWidget(detailMoves(tr("Biggest gains"), texts.gains, ColorToken::goodText));
    if (!texts.drops.empty())
        layout->addWidget(detailMoves(tr("Biggest drops"), texts.drops, ColorToken::badText));
    if (!row.hasRanks)
        layout->addWidget(new ThemedLabel(tr("No comparable ranked keywords here."),
                                          ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    auto* plan = new ActionButton(QString::fromStdString("Plan for " + texts.title),
                                  ActionButton::Style::prominent, this);
    plan->setObjectName(QStringLiteral("countryPlanOpen"));
    // The code is copied into the slot because row is a reference that need not outlive this
    // constructor, while the button can be clicked much later.
    connect(plan, &QPushButton::clicked, this,
            [this, code = QString::fromStdString(row.code)] { Q_EMIT planRequested(code); });
    layout->addWidget(plan, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

// The values must follow the order of the fields in Shown: up and down are both int64_t, so
// swapping them would still compile.
CountryDetailPane::Shown CountryDetailPane::shownOf(const CountryReview& row,
                                                    const VisibilityImpact* analysis) {
    return {row.code, CountryDetailTexts::of(row, analysis), row.hasRanks, row.up, row.down};
}

// Works the texts out again on each call. If up goes from 4 to 5 the answer is false, even when
// every text stays the same.
bool CountryDetailPane::shows(const CountryReview& row, const VisibilityImpact* analysis) const {
    return shownOf(row, analysis) == shown_;
}

void CountryDetailPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintOutline(painter, QRectF(rect()), 8);
}

} // namespace lumo
