/*
 * Shows the country scores as rows, with a legend, a note and the keyword advice below them. The
 * constructor builds the lasting heading and the rows' widget; refresh fills the rows at once,
 * then replaces the holder below them, which addNoteAndAdvice fills on a later turn of the event
 * loop. The keywords model is kept by reference, so it must outlive this widget.
 */
#include "app/ui/languages/BoardSummary.h"

#include "app/model/BoardSummaryTexts.h"
#include "app/model/KeywordsModel.h"
#include "app/ui/components/AdviceList.h"
#include "app/ui/components/CardsInTurns.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/SummaryCountryRows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

constexpr std::size_t summaryAdviceLimit = 5;

} // namespace

BoardSummary::BoardSummary(const KeywordsModel& keywords, QWidget* parent)
    : QWidget(parent), keywords_(keywords) {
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
    rows_ = new SummaryCountryRows(this);
    column_->addWidget(rows_);
}

void BoardSummary::refresh(const TrackedApp& app) {
    // Until the audit is worked out the rows shown stay: they would read "no score" meanwhile.
    const AuditSummary* audit = keywords_.audit();
    if (!audit) return;
    // Only audited countries get an entry, so a tracked country without an audit stays missing
    // instead of scoring 0.
    std::map<std::string, int64_t> scores;
    for (const CountryAudit& country : audit->countries)
        scores[country.country] = country.score;
    order_ = BoardSummaryTexts::countryOrder(app.countries, scores);
    rows_->showRows(BoardSummaryTexts::countryRows(order_, scores, keywords_.previousScores()));

    // What lies under the rows is made again once per model change, on a later turn, so a step switch
    // paints first.
    delete rest_;
    // The holder just deleted took its widgets along, and also any turn still waiting, since that
    // is tied to its holder. Two refreshes in a row thus fill only the second holder.
    rest_ = new QWidget(this);
    auto* rest = new QVBoxLayout(rest_);
    rest->setContentsMargins(0, 0, 0, 0);
    rest->setSpacing(10);
    column_->addWidget(rest_);
    // The app is copied because the call runs after refresh has returned, when the caller's
    // reference may be gone. Reading rest_ that late is sound, as replacing the holder cancels the
    // turn.
    CardsInTurns::make(*rest_, 1, [this, app](std::size_t) { addNoteAndAdvice(app, rest_); });
}

void BoardSummary::addNoteAndAdvice(const TrackedApp& app, QWidget* holder) {
    // The unchecked cast holds because refresh gives the holder a QVBoxLayout before it schedules
    // this call.
    auto* body = static_cast<QVBoxLayout*>(holder->layout());
    body->addWidget(new ScoreBandLegend(holder));
    auto* note =
        new ThemedLabel(QString::fromStdString(BoardSummaryTexts::note(!keywords_.previousScores().empty())),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), holder);
    note->setWordWrap(true);
    body->addWidget(note);
    body->addSpacing(2);
    body->addWidget(new Divider(Qt::Horizontal, holder));
    body->addSpacing(2);
    auto* advice = new AdviceList(BoardSummaryTexts::keywordsIn(keywords_.statuses(), app.countries),
                                  keywords_.advice(), summaryAdviceLimit, holder);
    connect(advice, &AdviceList::selected, this, &BoardSummary::selected);
    body->addWidget(advice);
}

} // namespace lumo
