#include "app/ui/overview/OverviewScreen.h"

#include "app/model/AllAppsTable.h"
#include "app/model/AppModel.h"
#include "app/model/OverviewLists.h"
#include "app/model/OverviewTexts.h"
#include "app/model/Schedule.h"
#include "app/ui/ModelRefresh.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/MovementStat.h"
#include "app/ui/components/StatGroup.h"
#include "app/ui/components/StatTile.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/KeywordMovesCard.h"
#include "app/ui/overview/KeywordRanksCard.h"
#include "app/ui/review/ImpactHero.h"
#include "app/ui/visibility/VisibilityCard.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace lumo {

OverviewScreen::OverviewScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    using Field = AppModel::Field;
    auto* refresh = new ModelRefresh(
        model_,
        {Field::statuses, Field::trend, Field::checking, Field::cycles, Field::visibility, Field::impact},
        [this] { this->refresh(); }, this);
    refresh->now();
}

void OverviewScreen::refresh() {
    // No card keeps state of its own yet, so the page is built afresh from the model.
    delete body_;
    body_ = new QWidget(this);
    auto* page = new QVBoxLayout(body_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(20);
    page->addWidget(header());
    if (QWidget* row = connectRow()) page->addWidget(row);
    const auto cycle = model_.selectedCycle();
    if (cycle && cycle->lastRelease && app_.ascID)
        page->addWidget(new ImpactHero(model_, app_, *cycle->lastRelease, body_));
    // Still to come here, each with its own work: the agent update control (agent runner) and the
    // cycle timeline with the go-live question.
    const auto& statuses = model_.statuses();
    if (statuses.empty()) {
        page->addWidget(emptyState());
    } else {
        if (!(cycle && cycle->lastRelease && app_.ascID)) page->addWidget(headlineTiles());
        const OverviewLists lists(statuses);
        auto* ranks = new QHBoxLayout;
        ranks->setSpacing(16);
        ranks->addWidget(new KeywordRanksCard(statuses, body_), 1, Qt::AlignTop);
        ranks->addWidget(
            new KeywordMovesCard(lists, model_.trend().size(), cycle, model_.schedule().now(), body_), 0,
            Qt::AlignTop);
        page->addLayout(ranks);
    }
    if (app_.ascID) {
        auto* visibility = new Card(body_);
        visibility->content().addWidget(new VisibilityCard(model_, app_, visibility));
        page->addWidget(visibility);
    }
    page->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);
}

QWidget* OverviewScreen::header() {
    const auto cycle = model_.selectedCycle();
    auto* trailing = new QWidget(body_);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (const auto pill = OverviewTexts::checkedPill(cycle, model_.schedule().now()))
        row->addWidget(new Pill(QString::fromStdString(pill->text), pill->tone, trailing), 0,
                       Qt::AlignVCenter);
    checkNow_ = new ActionButton(tr("Check now"), ActionButton::Style::bordered, trailing);
    checkNow_->setEnabled(
        OverviewTexts::canCheckNow(app_, model_.checking().has_value(), !model_.statuses().empty()));
    // The check belongs to the model: it runs on when the user leaves the step.
    connect(checkNow_, &QPushButton::clicked, &model_,
            [model = &model_] { model->checkKeywords(std::nullopt, true); });
    row->addWidget(checkNow_, 0, Qt::AlignVCenter);
    return new ScreenHeader(QString::fromStdString(OverviewTexts::title(cycle)),
                            cycle ? QString::fromStdString(cycle->summary) : QString(), trailing, body_);
}

QWidget* OverviewScreen::connectRow() {
    const auto cycle = model_.selectedCycle();
    if (cycle && cycle->question) return nullptr;
    const auto tone = OverviewTexts::connectRowTone(cycle);
    const auto url = AllAppsTable::connectURL(app_);
    if (!tone || !url) return nullptr;
    auto* surface = new CardSurface(body_);
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new StatusDot(*tone, std::nullopt, surface), 0, Qt::AlignVCenter);
    row->addWidget(new ThemedLabel(QString::fromStdString(cycle->summary), ColorToken::text,
                                   Theme::font(TextStyle::callout, QFont::Medium), surface),
                   1);
    auto* open = new ActionButton(tr("Open App Store Connect"), ActionButton::Style::prominent, surface);
    connect(open, &QPushButton::clicked, this,
            [link = QString::fromStdString(*url)] { QDesktopServices::openUrl(QUrl(link)); });
    row->addWidget(open, 0, Qt::AlignVCenter);
    return surface;
}

QWidget* OverviewScreen::emptyState() {
    auto* column = new QWidget(body_);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ThemedLabel(tr("No keywords tracked yet"), ColorToken::text,
                                      Theme::font(TextStyle::headline), column));
    auto* text = new ThemedLabel(QString::fromStdString(OverviewTexts::emptyStateText(app_)),
                                 ColorToken::secondaryText, column);
    text->setWordWrap(true);
    layout->addWidget(text);
    // The agent prompt and the how-it-works steps go here.
    return column;
}

QWidget* OverviewScreen::headlineTiles() {
    const OverviewLists lists(model_.statuses());
    const auto& trend = model_.trend();
    std::vector<double> top10s;
    for (const auto& point : trend)
        top10s.push_back(static_cast<double>(point.top10));
    auto* group = new StatGroup(body_);
    group->add(new StatTile(
        OverviewTexts::top10Stat(lists.inTop10.size(), OverviewLists::top10Delta(trend), top10s), group));
    group->add(new MovementStat(static_cast<int64_t>(lists.risers.size()),
                                static_cast<int64_t>(lists.fallers.size()), trend.size() < 2, group));
    group->add(
        new StatTile(OverviewTexts::trackedStat(model_.statuses().size(), app_.countries.size()), group));
    if (const auto stat = OverviewTexts::visibilityStat(model_.visibility()))
        group->add(new StatTile(*stat, group));
    if (const auto stat = OverviewTexts::downloadsStat(model_.impact()))
        group->add(new StatTile(*stat, group));
    return group;
}

} // namespace lumo
