#include "app/ui/languages/BoardSummary.h"

#include "app/model/AppModel.h"
#include "app/model/BoardSummaryTexts.h"
#include "app/model/PlaceNames.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/AdviceList.h"
#include "app/ui/languages/CardsInTurns.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

constexpr std::size_t summaryAdviceLimit = 5;
// About what the side column shows of the summary in a window of ordinary height.
constexpr std::size_t summaryRowsAtOnce = 24;

QWidget* summaryCountryRow(const std::string& country, std::optional<int64_t> score,
                           std::optional<int64_t> previous, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new CountryTag(QString::fromStdString(country), row));
    auto* name = new ThemedLabel(QString::fromStdString(PlaceNames::countryName(country)), ColorToken::text,
                                 Theme::font(TextStyle::callout), row);
    name->setElided(true);
    line->addWidget(name, 1);
    if (!score) {
        line->addWidget(new ThemedLabel(QObject::tr("— no words yet"), ColorToken::faintText,
                                        Theme::font(TextStyle::caption), row));
        return row;
    }
    auto* change = new ScoreChangeBadge(*score, previous, row);
    change->setMinimumWidth(28);
    change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(change);
    line->addWidget(new ScoreMeter(*score, row));
    return row;
}

} // namespace

BoardSummary::BoardSummary(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    auto* title = new QHBoxLayout;
    title->addWidget(new ThemedLabel(tr("At a glance"), ColorToken::text,
                                     Theme::font(TextStyle::callout, QFont::DemiBold), this));
    title->addWidget(new InfoTip(QString::fromStdString(BoardSummaryTexts::infoText()), this));
    title->addStretch(1);
    title->addWidget(
        new ThemedLabel(tr("Weakest first"), ColorToken::faintText, Theme::font(TextStyle::caption), this));
    column_->addLayout(title);
}

void BoardSummary::refresh(const TrackedApp& app) {
    std::map<std::string, int64_t> scores;
    for (const CountryAudit& audit : model_.audit().countries)
        scores[audit.country] = audit.score;
    std::map<std::string, int64_t> previous = model_.previousScores();
    order_ = BoardSummaryTexts::countryOrder(app.countries, scores);

    // Only the part below the title is made again, once per model change. The rows past the first
    // screenful and the advice under them are made on later turns, shown together, so a step switch paints
    // first.
    delete body_;
    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    const auto makeRow = [scores = std::move(scores), previous = std::move(previous),
                          order = order_](std::size_t index, QWidget* holder) {
        const std::string& country = order[index];
        auto score = scores.find(country);
        auto then = previous.find(country);
        holder->layout()->addWidget(
            summaryCountryRow(country, score == scores.end() ? std::nullopt : std::optional(score->second),
                              then == previous.end() ? std::nullopt : std::optional(then->second), holder));
    };
    const std::size_t rowsNow = std::min(order_.size(), summaryRowsAtOnce);
    for (std::size_t index = 0; index < rowsNow; ++index)
        makeRow(index, body_);
    auto* rest = new QWidget(body_);
    auto* restColumn = new QVBoxLayout(rest);
    restColumn->setContentsMargins(0, 0, 0, 0);
    restColumn->setSpacing(10);
    body->addWidget(rest);
    const std::size_t later = order_.size() - rowsNow;
    CardsInTurns::make(*rest, later + 1, [this, makeRow, rowsNow, later, rest, app](std::size_t index) {
        if (index < later)
            makeRow(rowsNow + index, rest);
        else
            addNoteAndAdvice(app, rest);
    });
    column_->addWidget(body_);
}

void BoardSummary::addNoteAndAdvice(const TrackedApp& app, QWidget* holder) {
    auto* body = static_cast<QVBoxLayout*>(holder->layout());
    body->addWidget(new ScoreBandLegend(holder));
    auto* note =
        new ThemedLabel(QString::fromStdString(BoardSummaryTexts::note(!model_.previousScores().empty())),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), holder);
    note->setWordWrap(true);
    body->addWidget(note);
    body->addSpacing(2);
    body->addWidget(new Divider(Qt::Horizontal, holder));
    body->addSpacing(2);
    auto* advice = new AdviceList(model_, BoardSummaryTexts::keywordsIn(model_.statuses(), app.countries),
                                  summaryAdviceLimit, holder);
    connect(advice, &AdviceList::selected, this, &BoardSummary::selected);
    body->addWidget(advice);
}

} // namespace lumo
