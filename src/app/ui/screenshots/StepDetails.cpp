/*
 * Turns a step's text lines into a compact column, in one go inside the constructor. StepLines
 * reads the same list twice: once for the plain lines, which go on top, and once for the state
 * groups, which follow as rows of a dot and its languages. Nothing is kept for later updates, so
 * new lines need a new widget.
 */
#include "app/ui/screenshots/StepDetails.h"

#include "app/model/screenshots/StepLines.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/StyledText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

namespace lumo {

namespace {

ThemedLabel* stepDetailLine(const QString& text, ColorToken color, QWidget* parent) {
    auto* label = new ThemedLabel(text, color, Theme::font(TextStyle::caption), parent);
    label->setWordWrap(true);
    label->setLineLimit(2);
    return label;
}

// The dot's centre stands 3 points above the first line's baseline.
QLayout* stepDetailDot(Tone tone, QWidget* parent) {
    auto* dot = new StatusDot(tone, std::nullopt, parent);
    const double ascent = QFontMetricsF(Theme::font(TextStyle::caption)).ascent();
    auto* place = new QVBoxLayout();
    // The top margin is the ascent less 3 less half the dot: with an ascent of 12 and a dot 6 high
    // it is 6, so the centre lies at 9, 3 above the baseline at 12. The ascent must come from the
    // font of the text beside the dot.
    place->setContentsMargins(0, static_cast<int>(std::lround(ascent - 3 - dot->height() / 2.0)), 0, 0);
    place->addWidget(dot);
    place->addStretch(1);
    return place;
}

} // namespace

StepDetails::StepDetails(const std::vector<std::string>& lines, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(4);
    for (const std::string& line : StepLines::shownPlainLines(lines))
        column->addWidget(stepDetailLine(QString::fromStdString(line), ColorToken::secondaryText, this));
    for (const StepStateGroup& group : StepLines::groupsOfLines(lines)) {
        // One state with its languages, heard as the one line it reads as.
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addLayout(stepDetailDot(group.tone, line));
        QStringList names;
        for (const std::string& name : group.names)
            names << QString::fromStdString(name);
        const QString lead = QString::fromStdString(group.lead());
        // The names go on right after the lead, and a second line starts under the lead.
        auto* text = new StyledText(
            TextStyle::caption, {{lead, ColorToken::text}, {names.join(", "), ColorToken::secondaryText}}, line);
        text->setLineLimit(2);
        row->addWidget(text, 1);
        // The text is held to two lines, so the tooltip carries the full list, one name per line.
        line->setToolTip(names.join("\n"));
        Accessibility::makeOneElement(*line);
        line->setAccessibleName(lead + names.join(", "));
        column->addWidget(line);
    }
}

} // namespace lumo
