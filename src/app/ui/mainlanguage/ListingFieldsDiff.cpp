/*
 * Builds a card with one line per listing field: a label with its character meter, a "Now" column
 * and, when there is a proposal, a "Proposed" column. MainLanguageTexts::diffRows supplies the
 * rows, and nowContent and proposedContent choose the widget for each cell. Both depend on whether
 * the live listing was read, since without it there is nothing to compare the proposal with. The
 * card is built once in the constructor and does not update itself, so a change in its input needs
 * a new card.
 */
#include "app/ui/mainlanguage/ListingFieldsDiff.h"

#include "app/model/mainlanguage/MainLanguageTexts.h"
#include "app/model/WordDiff.h"
#include "app/ui/components/KeywordDiffChips.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/mainlanguage/MarkedText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

using DiffRow = MainLanguageTexts::DiffRow;

// Returns the column with only its heading in it. The caller adds the content through layout(),
// under the heading.
QWidget* diffHeadedColumn(const QString& heading, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    stack->addWidget(new CapsLabel(heading, ColorToken::secondaryText, column));
    return column;
}

using LiveListing = MainLanguageTexts::LiveListing;

// In place of the live text: the reading line, or the note that App Store Connect wasn't read.
QWidget* diffUnreadLine(LiveListing live, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const bool reading = live == LiveListing::reading;
    if (reading) row->addWidget(new Spinner(12, line));
    row->addWidget(new ThemedLabel(reading ? QObject::tr("Reading App Store Connect…")
                                           : QObject::tr("Not read from App Store Connect"),
                                   ColorToken::faintText, Theme::font(TextStyle::callout), line));
    row->addStretch(1);
    return line;
}

// Picks the "Now" cell in order: the unread line, keyword chips, plain text, then marked text. A
// keyword row without a current value gets no chips and falls through to the text cases.
QWidget* nowContent(const DiffRow& row, bool proposal, LiveListing live, QWidget* parent) {
    if (live != LiveListing::read) return diffUnreadLine(live, parent);
    const bool compare = proposal && !row.unchanged;
    // Passing nullopt means no comparison, while an empty string stands for a proposed field with
    // nothing in it.
    if (row.keywords && row.current)
        return new KeywordDiffChips(*row.current,
                                    compare ? std::optional(row.next.value_or("")) : std::nullopt,
                                    KeywordDiffChips::Mark::removed, parent);
    if (!compare) {
        // One token holds the whole text, so nothing in it is marked. The dash for a missing value
        // appears only here; in a comparison a missing value counts as empty text.
        std::vector<WordDiff::Token> plain = {{row.current.value_or("—"), true, false}};
        return new MarkedText(plain, std::nullopt, false, ColorToken::text, parent);
    }
    // The text to show comes first and the one to compare it with second; proposedContent passes
    // them the other way round. For "Quick notes" becoming "Fast notes", this side marks "Quick"
    // and the other marks "Fast".
    return new MarkedText(WordDiff::marked(row.current.value_or(""), row.next.value_or("")), Tone::bad, true,
                          ColorToken::secondaryText, parent);
}

QWidget* proposedContent(const DiffRow& row, LiveListing live, QWidget* parent) {
    const bool unmarked = live != LiveListing::read;
    // Tested before the live state, so a row flagged unchanged reads "No change" whatever that
    // state is.
    if (row.unchanged) {
        auto* same = new QWidget(parent);
        auto* line = new QHBoxLayout(same);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addWidget(new SymbolView(QStringLiteral("equal"), ColorToken::secondaryText, 12, same));
        line->addWidget(new ThemedLabel(QObject::tr("No change"), ColorToken::secondaryText,
                                        Theme::font(TextStyle::callout), same));
        line->addStretch(1);
        return same;
    }
    const std::string next = row.next.value_or("");
    // With the live listing unread the chips get nullopt and stay unmarked. Once it is read, a
    // missing current value is compared as an empty field instead.
    if (row.keywords)
        return new KeywordDiffChips(next, unmarked ? std::nullopt : std::optional(row.current.value_or("")),
                                    KeywordDiffChips::Mark::added, parent);
    if (unmarked) return new MarkedText({{next, true, false}}, std::nullopt, false, ColorToken::text, parent);
    return new MarkedText(WordDiff::marked(next, row.current.value_or("")), Tone::good, false,
                          ColorToken::text, parent);
}

} // namespace

// Without a proposal the "Now" column is the only one that stretches, so it takes all the width
// beside the label.
ListingFieldsDiff::ListingFieldsDiff(const std::optional<ListingText>& now,
                                     const std::optional<ListingText>& proposed, LiveListing live,
                                     QWidget* parent)
    : CardSurface(parent) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    bool first = true;
    for (const DiffRow& row : MainLanguageTexts::diffRows(now, proposed)) {
        // The divider goes before each row but the first, so none is left at the bottom of the
        // card.
        if (!first) rows->addWidget(new Divider(Qt::Horizontal, this));
        first = false;
        auto* line = new QHBoxLayout;
        line->setContentsMargins(14, 14, 14, 14);
        line->setSpacing(20);
        auto* label = new QVBoxLayout;
        label->setContentsMargins(0, 0, 0, 0); // level with the columns' headings, 14 in from the edge
        label->setSpacing(2);
        label->addWidget(new ThemedLabel(QString::fromStdString(row.label), ColorToken::text,
                                         Theme::font(TextStyle::headline), this));
        label->addWidget(new CharMeter(row.count, row.limit, this));
        label->addStretch(1);
        auto* labelBox = new QWidget(this);
        labelBox->setLayout(label);
        // The same fixed width in each row keeps the columns lined up, as every row is a layout of
        // its own.
        labelBox->setFixedWidth(110);
        line->addWidget(labelBox, 0, Qt::AlignTop);
        // A read-only text field is heard by its row and column; its text is its value.
        const auto named = [&row](QWidget* content, const QString& column) {
            // Only text cells are named, for example "Subtitle, now". Chips, the unread line and
            // "No change" pass through as they are.
            if (qobject_cast<MarkedText*>(content))
                content->setAccessibleName(tr("%1, %2").arg(QString::fromStdString(row.label), column));
            return content;
        };
        QWidget* nowColumn = diffHeadedColumn(tr("Now"), this);
        nowColumn->layout()->addWidget(
            named(nowContent(row, proposed.has_value(), live, nowColumn), tr("now")));
        line->addWidget(nowColumn, 1, Qt::AlignTop);
        if (proposed) {
            QWidget* proposedColumn = diffHeadedColumn(tr("Proposed"), this);
            proposedColumn->layout()->addWidget(
                named(proposedContent(row, live, proposedColumn), tr("proposed")));
            line->addWidget(proposedColumn, 1, Qt::AlignTop);
        }
        rows->addLayout(line);
    }
}

} // namespace lumo
