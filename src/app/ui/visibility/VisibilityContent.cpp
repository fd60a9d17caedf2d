/*
 * Stacks the sections of the visibility card in one column and refills them from an analysis. The
 * constructor builds each section once, and show feeds the same widgets again on every call, so
 * nothing is created or deleted between analyses. The header, funnel, diagnosis and notes get
 * texts worked out from the analysis first, while the other sections take the analysis itself.
 * Sections that have nothing to say for an analysis are hidden rather than emptied.
 */
#include "app/ui/visibility/VisibilityContent.h"

#include "app/model/visibility/VisibilityCardTexts.h"
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/visibility/CountryTable.h"
#include "app/ui/visibility/DiagnosisLine.h"
#include "app/ui/visibility/FunnelStrip.h"
#include "app/ui/visibility/GainsAndDrops.h"
#include "app/ui/visibility/LanguageComparison.h"
#include "app/ui/visibility/VisibilityChart.h"
#include "app/ui/visibility/VisibilityHeader.h"
#include "impact/VisibilityImpact.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

// The sections appear from top to bottom in the order they are added here. Each is a child of this
// widget, so Qt deletes it with the card.
VisibilityContent::VisibilityContent(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    header_ = new VisibilityHeader(this);
    funnel_ = new FunnelStrip(this);
    diagnosis_ = new DiagnosisLine(this);
    column->addWidget(header_);
    column->addWidget(funnel_);
    column->addWidget(diagnosis_);
    chart_ = new VisibilityChart(this);
    column->addWidget(chart_);
    gainsAndDrops_ = new GainsAndDrops(this);
    column->addWidget(gainsAndDrops_);
    languages_ = new LanguageComparison(this);
    column->addWidget(languages_);
    countries_ = new CountryTable(this);
    column->addWidget(countries_);
    // notesBlock also sets the label pointers that show writes to; they are null until it has run.
    column->addWidget(notesBlock());
}

QWidget* VisibilityContent::notesBlock() {
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const auto font = Theme::font(TextStyle::caption);
    sourceRow_ = new QWidget(block);
    auto* row = new QHBoxLayout(sourceRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    sourceSymbol_ = new SymbolView("info.circle", ColorToken::secondaryText, 11, sourceRow_);
    // Aligned to the top so the symbol stays beside the first line when the text wraps.
    row->addWidget(sourceSymbol_, 0, Qt::AlignTop);
    sourceText_ = new ThemedLabel({}, ColorToken::secondaryText, font, sourceRow_);
    sourceText_->setWordWrap(true);
    row->addWidget(sourceText_, 1);
    column->addWidget(sourceRow_);
    // Loops over the addresses of the two members, so each pass stores its new label in sources_
    // or caution_ itself.
    for (auto** line : {&sources_, &caution_}) {
        *line = new ThemedLabel({}, ColorToken::secondaryText, font, block);
        (*line)->setWordWrap(true);
        column->addWidget(*line);
    }
    return block;
}

void VisibilityContent::show(const VisibilityImpact& analysis, const std::string& appName, bool checking,
                             const std::optional<std::string>& vantorNote, double now) {
    header_->show(VisibilityHeaderTexts::of(analysis, appName));
    funnel_->show(FunnelTexts::of(analysis));
    const auto diagnosis = VisibilityCardTexts::diagnosis(analysis);
    if (diagnosis) diagnosis_->show(diagnosis->text, diagnosis->tone);
    // Without a diagnosis the line still holds its previous text, so hiding it is what keeps an
    // old diagnosis off the card.
    diagnosis_->setVisible(diagnosis.has_value());
    chart_->show(analysis);
    gainsAndDrops_->show(analysis);
    // Only worth showing when the changed countries can be set against the rest.
    const bool comparable = analysis.groupChange().has_value();
    if (comparable) languages_->show(analysis);
    languages_->setVisible(comparable);
    countries_->show(analysis);
    const auto notes = VisibilityCardTexts::notes(analysis, checking, vantorNote, now);
    // Hiding the row takes the symbol and its text away together; the sources and the caution
    // below are set either way.
    sourceRow_->setVisible(notes.label.has_value());
    if (notes.label) {
        sourceSymbol_->setName(QString::fromStdString(notes.label->symbol));
        sourceText_->setText(QString::fromStdString(notes.label->text));
    }
    sources_->setText(QString::fromStdString(notes.sources));
    caution_->setText(QString::fromStdString(notes.caution));
}

} // namespace lumo
