/*
 * Shows a short list of keyword rows under a heading, in one of two modes: the biggest moves, or
 * the best ranks when there are no moves. The constructor makes the frame for both modes once, and
 * show() switches title, tips and notes and replaces the rows. One flag, showMoves, drives the
 * whole switch, so heading and rows cannot disagree. When neither list has an entry, a row of
 * explanation takes their place.
 */
#include "app/ui/overview/KeywordMovesCard.h"

#include "app/model/overview/OverviewLists.h"
#include "app/model/overview/OverviewTexts.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/MoverRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The arrows and triangles lie outside ASCII, so the constructor has to read these texts with
// QString::fromUtf8.
constexpr const char* movesInfoText =
    "Keywords whose rank changed most since the previous check: before → "
    "after. ▲ means the rank improved (moved "
    "toward #1) since the previous check, ▼ means it slipped. A move of one "
    "place is normal noise and shows grey.";
constexpr const char* bestInfoText =
    "Your highest-placed keywords at the latest check, with the country (left) "
    "and language. Rank is where your app "
    "appears when someone searches that keyword in that country: #1 is the "
    "first result. Lumo reads the top 200 "
    "results.";

} // namespace

KeywordMovesCard::KeywordMovesCard(QWidget* parent) : Card(parent) {
    setFixedWidth(330);
    content().setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 6);
    title_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), this);
    // The title with its tip, at the top when the note beside them takes two lines.
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(title_);
    // Both tips sit side by side in the row, and show() leaves exactly one of them visible.
    movesInfo_ = new InfoTip(QString::fromUtf8(movesInfoText), this);
    bestInfo_ = new InfoTip(QString::fromUtf8(bestInfoText), this);
    titleRow->addWidget(movesInfo_);
    titleRow->addWidget(bestInfo_);
    heading->addLayout(titleRow);
    heading->setAlignment(titleRow, Qt::AlignTop);
    heading->addStretch(1);
    // Beside "Your best ranks" the note has less room than its text: it wraps there, whole, its
    // first line on the title's baseline.
    waitNote_ = new ThemedLabel(tr("Moves show after the 2nd weekly check"), ColorToken::secondaryText,
                                Theme::font(TextStyle::caption), this);
    waitNote_->setWrapsOnlyWhenNarrow();
    waitNote_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The note's smaller font has a smaller ascent, so the difference is added as a top margin.
    // With ascents of 16 and 11 the note moves down 5 pixels and both first lines share a
    // baseline.
    const int toTitleBaseline = title_->fontMetrics().ascent() - waitNote_->fontMetrics().ascent();
    waitNote_->setContentsMargins(0, toTitleBaseline, 0, 0);
    heading->addWidget(waitNote_, 0, Qt::AlignTop);
    content().addLayout(heading);

    noneRow_ = new QWidget(this);
    auto* none = new QHBoxLayout(noneRow_);
    none->setContentsMargins(0, 6, 0, 6);
    none->setSpacing(6);
    noneSymbol_ = new SymbolView(QStringLiteral("equal.circle"), ColorToken::secondaryText, 14, noneRow_);
    none->addWidget(noneSymbol_, 0, Qt::AlignTop);
    none_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), noneRow_);
    none_->setWordWrap(true);
    none->addWidget(none_, 1);
    content().addWidget(noneRow_);
    // Holds nothing but rows and dividers, because show() deletes each direct child of this
    // widget.
    rows_ = new QWidget(this);
    auto* rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    content().addWidget(rows_);
}

void KeywordMovesCard::show(const OverviewLists& lists, size_t trendPoints, const std::optional<Cycle>& cycle,
                            double now) {
    const auto moves = lists.moves();
    const bool showMoves = !moves.empty();
    const auto shown = showMoves ? moves : lists.bestRanks();
    title_->setText(showMoves ? tr("Biggest moves") : tr("Your best ranks"));
    movesInfo_->setVisible(showMoves);
    bestInfo_->setVisible(!showMoves);
    // Two conditions are needed: with one check there is nothing to compare yet, while with two
    // checks an empty list of moves means the ranks held, and the note would be wrong.
    waitNote_->setVisible(!showMoves && trendPoints <= 1);
    none_->setText(QString::fromStdString(OverviewTexts::noRanksText(cycle, now)));
    noneRow_->setVisible(shown.empty());

    // At most six rows: they are laid out afresh, the card itself stays.
    for (QWidget* row : rows_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete row;
    // Deleting a widget also takes it out of its layout, so the layout is empty when this starts.
    // Dividers go between rows only: three rows get two.
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) rows_->layout()->addWidget(new Divider(Qt::Horizontal, rows_));
        // The entries are pointers to statuses, so those must live until the rows are built. In
        // best-ranks mode the row is told to show the rank instead of a move.
        rows_->layout()->addWidget(new MoverRow(*shown[i], !showMoves, rows_));
    }
}

} // namespace lumo
