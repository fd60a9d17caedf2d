/*
 * Shows a titled comparison whose content is either one sentence or a table of groups. Each call
 * to set derives the content from the analysis, compares it with what is on show, and swaps the
 * single content widget under the heading only when they differ. The derived value is kept for the
 * next comparison, so a repeated analysis costs no rebuild.
 */
#include "app/ui/impact/ElsewhereBlock.h"

#include "app/model/review/ReviewComparisons.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/ThemedLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

namespace lumo {
namespace {

const char* const elsewhereExplanation = "The fairest test: countries the update changed (a new language) "
                                         "against every other country over the same "
                                         "days. When both move the same way, the whole App Store moved "
                                         "(season, a feature, a holiday), not the update.";

// Builds the table without a parent; the caller has to adopt it. Row 0 holds the headings and
// column 0 the group names, so figures start at row 1, column 1: the first group's downloads stand
// at row 1, column 3.
QWidget* elsewhereTable(const std::vector<ReviewComparisons::Group>& groups, const QString& name) {
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const char* const headings[] = {"Seen", "Page views", "Downloads"};
    for (int column = 0; column < 3; ++column) {
        auto* heading = new CapsLabel(headings[column]);
        heading->setAccessibleName(headings[column]); // heard as the word, not spelt in capitals
        grid->addWidget(heading, 0, column + 1, Qt::AlignRight);
    }
    for (int row = 0; row < static_cast<int>(groups.size()); ++row) {
        auto* name = new ThemedLabel(QString::fromStdString(groups[row].name), ColorToken::text,
                                     Theme::font(TextStyle::callout));
        name->setElided(true);
        grid->addWidget(name, row + 1, 0);
        const auto cells = groups[row].cells();
        // The cells are matched to the headings by position alone, so cells() has to give at least
        // three, in the order seen, page views, downloads. A new measure needs both loops, the
        // headings and the stretch column below changed together.
        for (int column = 0; column < 3; ++column) {
            const auto& cell = cells[column];
            auto* label = new ThemedLabel(QString::fromStdString(cell.text),
                                          toneTextColor(cell.tone, ColorToken::secondaryText),
                                          Theme::tabularFont(TextStyle::callout, QFont::DemiBold));
            label->setToolTip(QString::fromStdString(cell.tooltip));
            grid->addWidget(label, row + 1, column + 1, Qt::AlignRight);
        }
    }
    // The columns stand as wide as their contents at the leading edge; the room beyond the last
    // stays empty, and a short room cuts the names first.
    grid->setColumnStretch(4, 1);
    // A figure is heard with its group and its measure, not as a bare "+12%".
    Accessibility::makeHeadedTable(*table, name);
    return table;
}

} // namespace

// Serves both as the visible heading and as the table's accessible name, so the two can't drift
// apart.
QString ElsewhereBlock::title() {
    return tr("Countries the update changed vs everywhere else");
}

ElsewhereBlock::ElsewhereBlock(QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(
        new ThemedLabel(title(), ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), this));
    heading->addWidget(new InfoTip(elsewhereExplanation, this));
    heading->addStretch(1);
    layout_->addLayout(heading);
    set(nullptr);
}

void ElsewhereBlock::set(const VisibilityImpact* analysis) {
    // A null analysis goes through the same path as a real one; the constructor relies on this to
    // fill the block before any analysis arrives.
    auto shown = ReviewComparisons::elsewhere(analysis);
    // shown_ is empty before the first call, and an empty optional equals no value, so the first
    // call always builds content.
    if (shown == shown_) return;
    // Deleting the old widget also takes it out of the layout, so the new one lands in its place
    // below the heading. On the first call the pointer is null and this does nothing.
    delete content_;
    if (shown.sentence) {
        auto* sentence = new ThemedLabel(QString::fromStdString(*shown.sentence), ColorToken::secondaryText,
                                         Theme::font(TextStyle::callout));
        sentence->setWordWrap(true);
        content_ = sentence;
    } else {
        content_ = elsewhereTable(shown.groups, title());
    }
    content_->setParent(this);
    layout_->addWidget(content_);
    // Moved only now, because the sentence and the groups are read from it above.
    shown_ = std::move(shown);
}

} // namespace lumo
