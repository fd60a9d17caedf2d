/*
 * Lays out the keywords that rose and fell as two lists of rows under a shared title, or puts one
 * sentence in their place. The constructor does all the work: it calls column() for each list,
 * which calls moverRow() for each keyword. No pointer to a row is kept, so newer movers need a new
 * block. The widgets are created without a parent and get one when their layout is attached.
 */
#include "app/ui/impact/MoversBlock.h"

#include "app/model/FigureExplanations.h"
#include "app/model/impact/KeywordMovers.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {
namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// One row reads from left to right: country tag, names, ranks, change. The tag box and the change
// have fixed widths, so these parts line up from row to row, and the names take up the slack.
QWidget* moverRow(const KeywordMovers::Row& row) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    // The box holds 22 pixels whatever the tag's own width, so the names start at the same place
    // in each row.
    auto* tagBox = new QWidget;
    tagBox->setFixedWidth(22);
    auto* tagLayout = new QHBoxLayout(tagBox);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->addWidget(new CountryTag(fromStd(row.country)), 0, Qt::AlignLeft);
    layout->addWidget(tagBox);

    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* idea = new ThemedLabel(fromStd(row.idea), ColorToken::text, Theme::font(TextStyle::callout));
    idea->setElided(true);
    names->addWidget(idea);
    // The second line appears only for a row that has a term; other rows are one line high.
    if (row.term) {
        auto* term =
            new ThemedLabel(fromStd(*row.term), ColorToken::secondaryText, Theme::font(TextStyle::caption));
        term->setElided(true);
        names->addWidget(term);
    }
    // The stretch gives the names all the width left over. Together with the eliding, a long name
    // is cut short rather than pushing the ranks out of line.
    layout->addLayout(names, 1);
    // At least 6 before the ranks with the row's 8 on either side; a layout spaces no spacer.
    layout->addSpacing(8 + 6);
    layout->addWidget(new ThemedLabel(fromStd(row.ranks), ColorToken::secondaryText,
                                      Theme::tabularFont(TextStyle::caption)));
    auto* change = new ThemedLabel(fromStd(row.change), toneTextColor(row.tone, ColorToken::secondaryText),
                                   Theme::tabularFont(TextStyle::caption, QFont::DemiBold));
    // The fixed width and right alignment make the changes end on one edge, so they can be
    // compared down the column.
    change->setFixedWidth(36);
    change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(change);
    return widget;
}

QWidget* column(const QString& title, const std::vector<KeywordMovers::Row>& rows) {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // The space between rows comes from their own margins: 6 below one row and 6 above the next,
    // with the divider in the middle.
    layout->setSpacing(0);
    layout->addWidget(new ThemedLabel(title, ColorToken::secondaryText, Theme::font(TextStyle::caption)));
    layout->addSpacing(4);
    if (rows.empty()) {
        auto* none = new ThemedLabel("None", ColorToken::mutedText, Theme::font(TextStyle::callout));
        // The same 6 above and below as in moverRow(), so the word stands at the height where a
        // first row would begin its text.
        none->setContentsMargins(0, 6, 0, 6);
        layout->addWidget(none);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A divider goes before each row but the first: three rows get two, a single row gets
        // none.
        if (i > 0) layout->addWidget(new Divider);
        layout->addWidget(moverRow(rows[i]));
    }
    layout->addStretch(1);
    return widget;
}

} // namespace

MoversBlock::MoversBlock(const KeywordMovers& movers, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    titleRow->addWidget(
        new ThemedLabel(fromStd(movers.title), ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle)));
    titleRow->addWidget(new InfoTip(FigureExplanations::rankMoves));
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    // A sentence replaces both columns, and the early return means climbed and slipped aren't read
    // at all.
    if (movers.sentence) {
        auto* sentence = new ThemedLabel(fromStd(*movers.sentence), ColorToken::secondaryText,
                                         Theme::font(TextStyle::callout));
        sentence->setWordWrap(true);
        layout->addWidget(sentence);
        return;
    }
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    // Equal stretch splits the width evenly, and the top alignment keeps the titles level when one
    // list is longer than the other.
    columns->addWidget(column("Climbed", movers.climbed), 1, Qt::AlignTop);
    columns->addWidget(column("Slipped", movers.slipped), 1, Qt::AlignTop);
    layout->addLayout(columns);
}

} // namespace lumo
