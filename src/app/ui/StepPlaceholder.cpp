/*
 * Lays out one header at the top of a filled area, with the step's title over the app's name, and
 * lets a stretch take the remaining height.
 */
#include "app/ui/StepPlaceholder.h"

#include <QVBoxLayout>

namespace lumo {

StepPlaceholder::StepPlaceholder(Step step, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(new ScreenHeader(QString::fromUtf8(Steps::title(step).data()),
                                       QString::fromStdString(app.name), nullptr, this));
    layout->addStretch(1);
}

} // namespace lumo
