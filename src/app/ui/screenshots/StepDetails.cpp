#include "app/ui/screenshots/StepDetails.h"

#include "app/model/StepLines.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>

namespace lumo {

namespace {

ThemedLabel* stepDetailLine(const QString& text, ColorToken color, QWidget* parent) {
    auto* label = new ThemedLabel(text, color, Theme::font(TextStyle::caption), parent);
    label->setWordWrap(true);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    return label;
}

} // namespace

StepDetails::StepDetails(const std::vector<std::string>& lines, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(4);
    for (const std::string& line : StepLines::shownPlainLines(lines))
        column->addWidget(stepDetailLine(QString::fromStdString(line), ColorToken::secondaryText, this));
    for (const StepStateGroup& group : StepLines::groupsOfLines(lines)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new StatusDot(group.tone, std::nullopt, this), 0, Qt::AlignTop);
        QStringList names;
        for (const std::string& name : group.names)
            names << QString::fromStdString(name);
        auto* lead = stepDetailLine(QString::fromStdString(group.lead()), ColorToken::text, this);
        lead->setWordWrap(false);
        auto* text = stepDetailLine(names.join(", "), ColorToken::secondaryText, this);
        for (QWidget* part : {static_cast<QWidget*>(lead), static_cast<QWidget*>(text)})
            part->setToolTip(names.join("\n"));
        row->addWidget(lead, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
}

} // namespace lumo
