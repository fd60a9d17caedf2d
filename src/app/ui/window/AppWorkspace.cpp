#include "app/ui/window/AppWorkspace.h"

#include "app/model/AppModel.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/LayoutTabOrder.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/window/AgentActivityBar.h"
#include "app/ui/window/StepBar.h"
#include "app/ui/window/StepScreens.h"
#include "app/ui/window/WorkspaceFooter.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

namespace lumo {

AppWorkspace::AppWorkspace(AppModel& model, TrackedApp app, QWidget* parent)
    : QWidget(parent), model_(model), app_(std::move(app)) {
    setWindowTitle(QString::fromStdString(app_.name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    stepBar_ = new StepBar(model_, this);
    stepBar_->setFixedHeight(44);
    auto* barBack = new FilledArea(ColorToken::surface, this);
    auto* barLayout = new QVBoxLayout(barBack);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(stepBar_);
    column->addWidget(barBack);
    column->addWidget(new Divider(Qt::Horizontal, this));
    area_ = new QScrollArea(this);
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(area_, 1);
    activity_ = new AgentActivityBar(model_, this);
    column->addWidget(activity_);
    column->addWidget(new Divider(Qt::Horizontal, this));
    footer_ = new WorkspaceFooter(model_, app_, this);
    column->addWidget(footer_);
    connect(footer_, &WorkspaceFooter::leavingStep, this,
            [this](const QString& whatHappened) { landingNote_ = whatHappened; });
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::step) showStep();
    });
    showStep();
}

void AppWorkspace::showStep() {
    // A step changed from inside the step or the footer takes the focus into the new step; the
    // old screen, taken down with the focus inside, would hand it to the window's first Tab stop.
    QWidget* focused = QApplication::focusWidget();
    const bool landInside = focused && (area_->isAncestorOf(focused) || footer_->isAncestorOf(focused));
    if (landInside) focused->clearFocus();
    const QString whatHappened = std::exchange(landingNote_, QString());
    // What the old screen showed, to fade out over the new one.
    QPixmap before;
    QRect beforeRect;
    if (screen_ && area_->isVisible()) {
        before = CrossFade::snapshot(*area_->viewport());
        beforeRect = QRect(area_->viewport()->mapTo(this, QPoint(0, 0)), area_->viewport()->size());
    }
    // A large screen takes a while to take down: it goes on a later turn, not in this one's stall.
    if (QWidget* old = area_->takeWidget()) old->deleteLater();
    screen_ = StepScreens::make(model_.step(), model_, app_);
    screen_->setObjectName(QString::fromStdString(app_.id) + QLatin1Char('-') +
                           QString::number(static_cast<int>(model_.step())));
    area_->setWidget(screen_);
    // The pane scrolls the step from the keyboard, so it is a Tab stop: it says which step it shows.
    const QString title = QString::fromUtf8(Steps::title(model_.step()));
    area_->setAccessibleName(tr("%1 step").arg(title));
    if (landInside)
        if (auto* header = screen_->findChild<ScreenHeader*>()) header->land(title, whatHappened);
    if (before.isNull()) return;
    // The new screen rises 6 px into place while it fades in and the old one fades out, drawn as a
    // picture: moving or repainting a large screen on every frame stalls the window.
    CrossFade::startCovering(*area_, before, beforeRect, ColorToken::background, Motion::settle(), 6);
}

bool AppWorkspace::focusNextPrevChild(bool next) {
    return LayoutTabOrder::move(*this, next) || QWidget::focusNextPrevChild(next);
}

EmptyState::EmptyState(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(8);
    column->addWidget(new SymbolView(QStringLiteral("square.grid.2x2"), ColorToken::faintText, 44, this), 0,
                      Qt::AlignHCenter);
    column->addWidget(new ThemedLabel(tr("Pick an app"), ColorToken::text, Theme::font(TextStyle::display, QFont::Bold), this), 0,
                      Qt::AlignHCenter);
    auto* text = new ThemedLabel(tr("Choose an app in the sidebar. Lumo checks how it ranks in every country, helps an "
                                    "agent write each language, and keeps track of what changed."),
                                 ColorToken::secondaryText, Theme::font(TextStyle::body), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(420);
    column->addWidget(text, 0, Qt::AlignHCenter);
}

} // namespace lumo
