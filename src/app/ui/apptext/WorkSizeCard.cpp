/*
 * Shows how many words a new language takes: a total, one row per line of the breakdown and an
 * optional note on keywords. The constructor builds the fixed frame with the total and the note
 * still empty. Each call to set then refills those two labels and rebuilds the rows, with the
 * wording coming from AppTextCardTexts.
 */
#include "app/ui/apptext/WorkSizeCard.h"

#include "app/model/KeywordsModel.h"
#include "app/model/apptext/AppTextCardTexts.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "apptext/WorkSize.h"
#include "base/LocaleData.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

QWidget* workSizeLineRow(const WorkSizeLine& line, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new StatusDot(line.tone, std::nullopt, row), 0, Qt::AlignVCenter);
    layout->addWidget(new ThemedLabel(QString::fromStdString(line.label), ColorToken::text,
                                      Theme::font(TextStyle::callout), row));
    // The stretch takes the spare width, so the counts line up at the right edge, and digits of
    // equal width keep them in columns from row to row.
    layout->addStretch(1);
    layout->addWidget(
        new ThemedLabel(QString::fromStdString(LocaleData::groupedInteger(line.words) + " words"),
                        ColorToken::secondaryText, Theme::tabularFont(TextStyle::callout), row));
    return row;
}

} // namespace

WorkSizeCard::WorkSizeCard(QWidget* parent) : Card(parent) {
    content().setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title =
        new ThemedLabel(tr("Words per language"), ColorToken::text, Theme::font(TextStyle::headline), this);
    header->addWidget(title);
    header->addStretch(1);
    // Title-3 size, semibold, digits of one width, on the title's first baseline.
    total_ = new ThemedLabel({}, ColorToken::text, Theme::tabularFont(TextStyle::title3, QFont::DemiBold), this);
    header->addWidget(total_);
    FirstBaseline::align(*header, {title, total_});
    content().addLayout(header);
    auto* explain =
        new ThemedLabel(tr("Each new language is about this many words to write and review. Counted in "
                           "English; an estimate."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    explain->setWordWrap(true);
    content().addWidget(explain);
    // The rows get a widget of their own so that set can clear them without touching the header,
    // the explanation or the note. Zero margins and the card's own spacing of 8 make them look
    // like direct children of the card.
    lines_ = new QWidget(this);
    auto* lines = new QVBoxLayout(lines_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    content().addWidget(lines_);
    keywords_ = new ThemedLabel({}, ColorToken::faintText, Theme::font(TextStyle::caption), this);
    keywords_->setWordWrap(true);
    content().addWidget(keywords_);
}

void WorkSizeCard::set(const WorkSize& size) {
    total_->setText(QString::fromStdString(AppTextCardTexts::workSizeTotal(size)));
    QLayout* lines = lines_->layout();
    // Must run before the loop, since the rows are made anew each time and would otherwise pile up
    // under those of the last size.
    clearLayout(*lines);
    for (const WorkSizeLine& line : AppTextCardTexts::workSizeLines(size))
        lines->addWidget(workSizeLineRow(line, lines_));
    const std::string note = AppTextCardTexts::keywordNote(size.keywords);
    keywords_->setText(QString::fromStdString(note));
    // A hidden label takes no room in the layout, so an empty note leaves no gap at the bottom of
    // the card.
    keywords_->setVisible(!note.empty());
}

} // namespace lumo
