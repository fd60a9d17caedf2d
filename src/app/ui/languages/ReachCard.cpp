/*
 * Shows how far an app's languages reach as a bar, a legend and a list of the gaps to close next.
 * `showReach` is the way in: it stores the texts and rebuilds the body only if they differ from
 * the last ones compared. The toggle below the gaps flips `showAll_` and rebuilds from the stored
 * texts. `rebuild` makes the new body and retires the old one, while `addFigures` fills it; with
 * an unread text the card shows only its title and that text.
 */
#include "app/ui/languages/ReachCard.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumo {

namespace {

QString reachText(const std::string& text) {
    return QString::fromStdString(text);
}

// Native, then secondary, then the fallback rest, in one capsule.
class ReachBar : public QWidget {
public:
    ReachBar(int64_t native, int64_t secondary, int64_t total, QWidget* parent)
        : QWidget(parent), native_(native), secondary_(secondary), total_(total) {
        setFixedHeight(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The fills below are plain rectangles; the clip gives the bar its round ends.
        painter.setClipPath(capsule);
        // The rest is painted first over the full width, and what the two fills leave uncovered is
        // its share. It needs no count of its own.
        painter.fillRect(rect(), Theme::color(ColorToken::bad));
        // A total of zero has no shares to divide into, so the bar stays in the colour of the
        // rest.
        if (total_ <= 0) return;
        // Pixels for one unit of the total. At width 200 and total 50 that is 4: 20 native fill 0
        // to 80, 10 secondary fill 80 to 120, and the rest keeps 80.
        const double unit = static_cast<double>(width()) / static_cast<double>(total_);
        painter.fillRect(QRectF(0, 0, unit * static_cast<double>(native_), height()),
                         Theme::color(ColorToken::good));
        painter.fillRect(
            QRectF(unit * static_cast<double>(native_), 0, unit * static_cast<double>(secondary_), height()),
            Theme::color(ColorToken::okay));
    }

private:
    int64_t native_;
    int64_t secondary_;
    int64_t total_;
};

QWidget* reachLegendItem(Tone tone, const std::string& text, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto* dot = new StatusDot(tone, std::nullopt, item);
    dot->setFixedSize(8, 8);
    row->addWidget(dot);
    row->addWidget(
        new ThemedLabel(reachText(text), ColorToken::secondaryText, Theme::font(TextStyle::caption), item));
    return item;
}

} // namespace

ReachCard::ReachCard(QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
}

void ReachCard::showReach(ReachTexts texts) {
    // Compared before the move below, which replaces the old texts. An equal set leaves the
    // widgets alone, and with them the focus; without a body yet, the first call builds one.
    const bool same = body_ != nullptr && texts.unreadText == texts_.unreadText &&
                      texts.liveText == texts_.liveText && texts.withDrafts == texts_.withDrafts &&
                      texts.native == texts_.native && texts.secondary == texts_.secondary &&
                      texts.fallbackText == texts_.fallbackText && texts.gaps == texts_.gaps;
    texts_ = std::move(texts);
    if (!same) rebuild();
}

// Builds the new body before the old one goes. The focus is noted first, because the pointer to
// the old toggle is cleared right after.
void ReachCard::rebuild() {
    QWidget* old = body_;
    // The focused toggle hands the focus to its successor, which says what it did ("Show fewer"),
    // rather than letting it fall to whatever follows the card.
    const bool toggleFocused = showAllButton_ != nullptr && showAllButton_->hasFocus();
    // `addFigures` sets this again only if it makes a toggle; otherwise it has to stay null rather
    // than point into the body about to be deleted.
    showAllButton_ = nullptr;
    shownGaps_ = 0;
    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);

    auto* header = new CardHeader(tr("Reach"), body_);
    header->setSpacing(8, 3);
    body->addWidget(header);
    if (texts_.unreadText.empty())
        addFigures(*header, *body);
    else
        header->addBesideTitle(new ThemedLabel(reachText(texts_.unreadText), ColorToken::secondaryText));
    column_->addWidget(body_);
    // The new body is shown early because a hidden button cannot take the focus. Doing it before
    // the old body is hidden keeps Qt from moving the focus elsewhere in between.
    if (toggleFocused && showAllButton_ != nullptr) {
        body_->show();
        showAllButton_->setFocus(Qt::OtherFocusReason);
    }
    if (old != nullptr) {
        // The toggle that asked for this lives in the old body: let it finish its click first.
        column_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

// Relies on `rebuild` having set `body_` and reset `shownGaps_`: the new widgets get that parent,
// and the count of rows starts from zero.
void ReachCard::addFigures(CardHeader& header, QVBoxLayout& body) {
    header.addBesideTitle(new ThemedLabel(reachText(texts_.liveText), ColorToken::secondaryText));
    if (!texts_.withDrafts.empty())
        header.addTrailing(new ThemedLabel(reachText(texts_.withDrafts), ColorToken::good));
    body.addWidget(new ReachBar(texts_.native, texts_.secondary, texts_.total, body_));

    auto* legend = new QHBoxLayout;
    legend->setSpacing(14);
    legend->addWidget(reachLegendItem(Tone::good, texts_.nativeText, body_));
    legend->addWidget(reachLegendItem(Tone::okay, texts_.secondaryText, body_));
    legend->addWidget(reachLegendItem(Tone::bad, texts_.fallbackText, body_));
    legend->addStretch(1);
    body.addLayout(legend);

    if (!texts_.gaps.empty()) {
        body.addSpacing(2);
        body.addWidget(new ThemedLabel(tr("Add next"), ColorToken::secondaryText,
                                       Theme::font(TextStyle::sectionTitle), body_));
    }
    for (const ReachTexts::GapRow& gap : texts_.gaps) {
        // The test stands before the count goes up, so exactly `gapsShown` rows are built when the
        // list is longer and not expanded. With 3 as the limit and 5 gaps, the fourth pass breaks.
        if (!showAll_ && shownGaps_ == static_cast<int>(ReachTexts::gapsShown)) break;
        ++shownGaps_;
        auto* row = new QWidget(body_);
        Accessibility::makeOneElement(*row); // a language, its count and its countries, heard together
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // A long language name wraps in its column; the count and the countries stay on its first
        // line's baseline.
        const QFont languageFont = Theme::font(TextStyle::body, QFont::DemiBold);
        auto* language = new ThemedLabel(reachText(gap.language), ColorToken::text, languageFont, row);
        // Each row has a layout of its own, so only the fixed widths, 170 here and 80 for the
        // count, line the columns up from row to row.
        language->setFixedWidth(170);
        language->setWordWrap(true);
        line->addWidget(language, 0, Qt::AlignTop);
        auto* count = new ThemedLabel(reachText(gap.countText), ColorToken::text,
                                      Theme::tabularFont(TextStyle::body), row);
        count->setFixedWidth(80);
        count->setContentsMargins(0, FirstBaseline::drop(count->font(), languageFont), 0, 0);
        line->addWidget(count, 0, Qt::AlignTop);
        auto* names = new ThemedLabel(reachText(gap.countries), ColorToken::secondaryText,
                                      Theme::font(TextStyle::caption), row);
        names->setElided(true);
        names->setContentsMargins(0, FirstBaseline::drop(names->font(), languageFont), 0, 0);
        line->addWidget(names, 1, Qt::AlignTop);
        // The names may be cut to the width left, so the tip on the row carries them in full.
        row->setToolTip(reachText(gap.countries));
        body.addWidget(row);
    }
    // An empty text means there is nothing to expand, and the card then has no toggle.
    if (const std::string more = texts_.showAllText(); !more.empty()) {
        showAllButton_ = new LinkButton(showAll_ ? tr("Show fewer") : reachText(more),
                                        Theme::font(TextStyle::caption), body_);
        connect(showAllButton_, &QPushButton::clicked, this, [this] {
            // Calls `rebuild` directly, as `showReach` would find the texts unchanged and do
            // nothing. The choice is kept in the card, so it also holds when new texts arrive.
            showAll_ = !showAll_;
            rebuild();
        });
        body.addWidget(showAllButton_, 0, Qt::AlignLeft);
    }
}

} // namespace lumo
