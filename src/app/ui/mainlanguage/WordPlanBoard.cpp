/*
 * Shows one country's keyword advice as a card of coloured columns filled with word chips. A
 * change in the model's statuses or derived values, or a new country from setCountry(), leads to
 * refresh(), which builds a WordPlan and makes the columns again; the card, its header and the
 * column area stay. Width takes a path of its own: resizeEvent() only turns the direction of the
 * area's layout, and since refresh() keeps that layout, the direction outlasts it.
 */
#include "app/ui/mainlanguage/WordPlanBoard.h"

#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/mainlanguage/WordPlan.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace lumo {

namespace {

// A column's colours: its title and ranks, its edge and its fill.
struct PlanStyle {
    ColorToken title;
    QColor border;
    QColor fill;
};

enum class PlanColumnKind { keep, replace, watch, tryWords };

// Looks the colours up in the theme on each call. The paint events call it every time instead of
// keeping a PlanStyle, whose edge and fill are finished colours and would stay as they were after
// a change of appearance.
PlanStyle planStyle(PlanColumnKind kind) {
    switch (kind) {
    case PlanColumnKind::keep:
        return {ColorToken::goodText, Theme::toneFill(Tone::good, 0.35), Theme::softFill(Tone::good)};
    case PlanColumnKind::replace:
        return {ColorToken::badText, Theme::toneFill(Tone::bad, 0.35), Theme::softFill(Tone::bad)};
    case PlanColumnKind::watch:
        return {ColorToken::secondaryText, Theme::color(ColorToken::border),
                Theme::color(ColorToken::subtleFill)};
    case PlanColumnKind::tryWords:
        return {ColorToken::accentStrong, Theme::translucent(ColorToken::accent, 0.35),
                Theme::translucent(ColorToken::accent, 0.12)};
    }
    // Each kind returns above, so only a value outside the enum gets this default style.
    return {};
}

// One keyword as a capsule: its term and its rank, with the advice's reason on hover.
class WordChip : public QWidget {
public:
    // The entry must have both a status and an advice, as both are dereferenced here. Their texts
    // go into the labels and the tooltip and the entry itself isn't kept, so the plan it comes
    // from can be a local of refresh().
    WordChip(const WordPlan::Entry& entry, PlanColumnKind kind, QWidget* parent)
        : QWidget(parent), kind_(kind) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(9, 4, 9, 4);
        row->setSpacing(5);
        row->addWidget(new ThemedLabel(QString::fromStdString(entry.status->keyword.term), ColorToken::text,
                                       Theme::font(TextStyle::callout, QFont::DemiBold), this));
        row->addWidget(new ThemedLabel(QString::fromStdString(WordPlan::chipRank(*entry.status)),
                                       planStyle(kind).title,
                                       Theme::tabularFont(TextStyle::caption, QFont::DemiBold), this));
        setToolTip(plainText(QString::fromStdString(entry.advice->reason)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A radius of half the height makes the ends full half circles: a chip 24 px high gets 12.
        paintOutline(painter, QRectF(rect()), height() / 2.0,
                     {.fill = Theme::color(ColorToken::surface), .edge = planStyle(kind_).border});
    }

private:
    PlanColumnKind kind_;
};

} // namespace

// One group of the plan as a panel: heading and count on top, then the chips or a line saying
// there are none. It reads the group only while being constructed and has no way to update;
// refresh() replaces the whole column instead.
class WordPlanBoard::Column : public QWidget {
public:
    Column(const QString& title, PlanColumnKind kind, const WordPlan::Group& group, QWidget* parent)
        : QWidget(parent), kind_(kind) {
        setAccessibleName(title);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        auto* head = new QHBoxLayout;
        auto* heading =
            new ThemedLabel(title, planStyle(kind).title, Theme::font(TextStyle::body, QFont::Bold), this);
        head->addWidget(heading);
        head->addStretch(1);
        // This counts the whole group, including the words that get no chip below.
        auto* count = new ThemedLabel(QString::number(group.size()), ColorToken::text,
                                      Theme::tabularFont(TextStyle::display, QFont::Bold), this);
        head->addWidget(count);
        FirstBaseline::align(*head, {heading, count});
        column->addLayout(head);
        if (group.empty()) {
            column->addWidget(new ThemedLabel(kind == PlanColumnKind::replace ? tr("None yet.") : tr("None."),
                                              ColorToken::secondaryText, Theme::font(TextStyle::caption),
                                              this));
        } else {
            auto* chips = new QWidget(this);
            auto* flow = new FlowLayout(6, chips);
            // At most WordPlan::shownChips entries get a chip, taken from the front of the group.
            // moreText() is given the full size to speak for the rest, and an empty answer adds no
            // line.
            for (size_t i = 0; i < group.size() && i < WordPlan::shownChips; ++i)
                flow->addWidget(new WordChip(group[i], kind, chips));
            column->addWidget(chips);
            if (const std::string more = WordPlan::moreText(group.size()); !more.empty())
                column->addWidget(new ThemedLabel(QString::fromStdString(more), ColorToken::secondaryText,
                                                  Theme::font(TextStyle::caption), this));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlanStyle style = planStyle(kind_);
        QPainter painter(this);
        paintOutline(painter, QRectF(rect()), 8, {.fill = style.fill, .edge = style.border});
    }

private:
    PlanColumnKind kind_;
};

WordPlanBoard::WordPlanBoard(const KeywordsModel& keywords, std::string country, QWidget* parent)
    : Card(CardPadding::roomy, parent), keywords_(keywords), country_(std::move(country)) {
    QVBoxLayout* card = &content();
    auto* header = new CardHeader(QString::fromStdString(WordPlan::title(country_)), this);
    header->setTitleFont(Theme::font(TextStyle::title3, QFont::Bold));
    // Kept so that setCountry() can rewrite the title in place; refresh() doesn't touch it.
    title_ = &header->title();
    header->setInfo(tr("Lumo's suggestion for each keyword, from its weekly rank checks, how "
                       "many people search it and how "
                       "hard the top 10 are to pass. Keep: ranking and holding or rising. "
                       "Replace: not ranking or sliding for "
                       "3+ checks over 2+ weeks, with little demand or strong competition. "
                       "Try: searched words your listing "
                       "doesn't use yet. Watch: too early to tell. These are estimates to "
                       "help you decide; Lumo never changes "
                       "your listing on its own."));
    explanation_ = &header->addLine();
    card->addWidget(header);
    area_ = new QWidget(this);
    // Side by side until the area's width is known.
    areaLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, area_);
    areaLayout_->setContentsMargins(0, 0, 0, 0);
    areaLayout_->setSpacing(12);
    card->addWidget(area_);

    // Another app's statuses arrive with its selection, so the board follows the selection too.
    auto* refresh = new ModelRefresh(
        keywords_, {ModelField::statuses, ModelField::derivedValues}, [this] { this->refresh(); }, this);
    // The first fill has to come last: refresh() writes to explanation_ and areaLayout_, which
    // must exist by then.
    refresh->now();
}

void WordPlanBoard::setCountry(std::string country) {
    // The same country again costs nothing, so a screen can pass its country as often as it likes
    // without the columns being rebuilt.
    if (country == country_) return;
    country_ = std::move(country);
    title_->setText(QString::fromStdString(WordPlan::title(country_)));
    refresh();
}

QList<QWidget*> WordPlanBoard::columns() const {
    // Direct children only, because the labels and chips inside the columns are widgets too. They
    // come in the order refresh() created them.
    return area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

bool WordPlanBoard::sideBySide() const {
    return areaLayout_->direction() == QBoxLayout::LeftToRight;
}

void WordPlanBoard::refresh() {
    // Advice comes from the model's workers; until it arrives the board has nothing to show.
    const WordPlan plan(keywords_.statuses(), keywords_.advice(), country_);
    // An empty plan hides the whole card, but the steps below still run, so the columns match the
    // plan when it is shown again.
    setVisible(!plan.empty());
    explanation_->setText(QString::fromStdString(WordPlan::explanation(!plan.replace.empty())));
    // Four columns of at most 16 chips: laid out afresh, the card itself stays.
    for (QWidget* column : columns())
        delete column;
    // The old columns are deleted at once, not later, so columns() finds only the new ones. Each
    // gets the same stretch, so none is favoured when they share the width.
    const auto add = [this](const QString& title, PlanColumnKind kind, const WordPlan::Group& group) {
        // Each column as tall as its own chips, side by side or stacked.
        areaLayout_->addWidget(new Column(title, kind, group, area_), 1, Qt::AlignTop);
    };
    add(tr("Locked · keep"), PlanColumnKind::keep, plan.keep);
    add(tr("May replace"), PlanColumnKind::replace, plan.replace);
    add(tr("Waiting for more checks"), PlanColumnKind::watch, plan.watch);
    // The first three columns are added even when empty and then say so. This one needs at least
    // one word, so columns() holds three or four after a refresh.
    if (!plan.tryWords.empty()) add(tr("Worth trying"), PlanColumnKind::tryWords, plan.tryWords);
}

void WordPlanBoard::resizeEvent(QResizeEvent* event) {
    Card::resizeEvent(event);
    // Only a board on screen has been given its width.
    if (isVisible()) followWidth();
}

void WordPlanBoard::followWidth() {
    // What counts is the room inside the card's margins, not the card's width: with margins of 20
    // on both sides, a card 900 px wide offers 860. Room of exactly sideBySideWidth still puts the
    // columns side by side.
    const QMargins margins = layout()->contentsMargins();
    const bool wide = width() - margins.left() - margins.right() >= WordPlan::sideBySideWidth;
    areaLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace lumo
