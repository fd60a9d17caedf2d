/*
 * Puts a listing's score, a grid of country scores and the detail of one country into a single
 * widget. refresh() writes the header's figures, then goes on through refreshTiles() to
 * refreshDetail(); a click on a country joins at refreshTiles() once its code is in open_. The
 * grid's selection and the detail both come from AuditCardFigures::shown(), so they agree on the
 * country. The constructor fills in no figures, so the card needs a call to refresh() before it
 * shows the model's state.
 */
#include "app/ui/overview/AuditCard.h"

#include "app/model/KeywordsModel.h"
#include "app/model/overview/AuditCardFigures.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/AuditDetail.h"
#include "app/ui/overview/CountryScoreGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace lumo {

AuditCard::AuditCard(const KeywordsModel& keywords, QWidget* parent) : QWidget(parent), keywords_(keywords) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(makeHeader());
    auto* explanation = new ThemedLabel(
        tr("How easy your app is to find in each country's App Store, weakest first. Under each score: Rank, "
           "Covered and Beatable, each out of 100; click a country to see what to fix. A globe means that "
           "store "
           "shows a listing in another language because yours doesn't exist there yet."),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    grid_ = new CountryScoreGrid(this);
    connect(grid_, &CountryScoreGrid::clicked, this, &AuditCard::open);
    // Open from the start: it moves only when every country is shown or the grid is cut back.
    gridBox_ = new ExpandBox(grid_, this);
    gridBox_->setCurve(Motion::settle());
    gridBox_->setOpen(true, false);
    column->addWidget(gridBox_);
    // The link has no text yet; refreshTiles() sets it, or hides the link when there is no title
    // for it.
    showAllLink_ = new LinkButton({}, Theme::font(TextStyle::callout), this);
    connect(showAllLink_, &QPushButton::clicked, this, [this] {
        showingAll_ = !showingAll_;
        refreshTiles();
        // The tiles must change before the box moves: the animation heads for the height of the
        // content as it is when it starts.
        gridBox_->animateToContent();
    });
    column->addWidget(showAllLink_, 0, Qt::AlignLeft);
    // Another country's detail moves the room to its height with the expand spring, so the cards
    // below don't jump.
    auto* detailHolder = new QWidget;
    // The holder and its layout stay while details come and go inside them, so the box keeps one
    // content to measure.
    detailPlace_ = new QVBoxLayout(detailHolder);
    detailPlace_->setContentsMargins(0, 0, 0, 0);
    detailBox_ = new ExpandBox(detailHolder, this);
    detailBox_->setOpen(true, false);
    column->addWidget(detailBox_);
    column->addStretch(1); // a taller place leaves its room below the card, not between its parts
}

QWidget* AuditCard::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title =
        new ThemedLabel(tr("Listing score"), ColorToken::text, Theme::font(TextStyle::headline), header);
    row->addWidget(title);
    auto* estimate =
        new ThemedLabel(tr("estimate"), ColorToken::secondaryText, Theme::font(TextStyle::caption), header);
    row->addWidget(estimate);
    auto* tip = new InfoTip(tr("Listing score (0–100, an estimate) sums up how findable your listing is in a "
                               "country: 50% your ranks, 30% how many popular searches your words cover, 20% "
                               "how beatable the apps above you are. Popular keywords count more. Green is "
                               "70+, amber 40–69, red under 40."),
                            header);
    // It explains the score the title names, not the word "estimate" beside it.
    tip->setFigure(title->text());
    row->addWidget(tip, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The dot, the number and the "/ 100" share a parent so that refresh() can hide them together
    // when there is no score.
    scoreGroup_ = new QWidget(header);
    auto* group = new QHBoxLayout(scoreGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(6);
    scoreDot_ = new StatusDot(Tone::none, std::nullopt, scoreGroup_);
    group->addWidget(scoreDot_, 0, Qt::AlignVCenter);
    score_ = new ThemedLabel({}, ColorToken::text, Theme::tabularFont(TextStyle::callout, QFont::DemiBold),
                             scoreGroup_);
    group->addWidget(score_, 0, Qt::AlignVCenter);
    group->addWidget(new ThemedLabel(QStringLiteral("/ 100"), ColorToken::secondaryText,
                                     Theme::font(TextStyle::caption), scoreGroup_),
                     0, Qt::AlignVCenter);
    row->addWidget(scoreGroup_, 0, Qt::AlignVCenter);
    draftScore_ = new ThemedLabel({}, ColorToken::secondaryText,
                                  Theme::font(TextStyle::callout, QFont::Medium), header);
    row->addWidget(draftScore_);
    FirstBaseline::align(*row, {title, estimate, draftScore_});
    return header;
}

void AuditCard::refresh() {
    const AuditCardFigures& figures = keywords_.auditCard();
    // A missing figure hides its widgets instead of clearing them. The old text stays inside,
    // unseen, until a new figure replaces it.
    scoreGroup_->setVisible(figures.score.has_value());
    if (figures.score) {
        scoreDot_->setTone(figures.scoreTone);
        score_->setText(QString::number(*figures.score));
    }
    draftScore_->setVisible(figures.withDrafts.has_value());
    if (figures.withDrafts) {
        draftScore_->setText(QString::fromStdString(figures.withDrafts->text));
        draftScore_->setColorToken(figures.withDrafts->color);
    }
    refreshTiles();
}

void AuditCard::open(const QString& country) {
    // Only the code is kept, not a pointer to the country, so each refresh looks it up afresh in
    // the figures the model has by then.
    open_ = country.toStdString();
    refreshTiles();
}

void AuditCard::refreshTiles() {
    const auto& countries = keywords_.auditCard().countries;
    const std::size_t visible = AuditCardFigures::visibleCount(countries.size(), showingAll_);
    // The search covers the whole list, not just the visible tiles, so the open country may be one
    // the grid has cut off. The pointer leads into the model's list and is used only within this
    // call.
    const AuditCardFigures::Country* shown = AuditCardFigures::shown(countries, open_);
    // Copies the first countries into the grid: with 30 countries and a visible count of 8,
    // entries 0 to 7. The count must not exceed the list's size, or the end would lie past it.
    grid_->setTiles({countries.begin(), countries.begin() + static_cast<std::ptrdiff_t>(visible)},
                    shown ? std::optional(shown->code) : std::nullopt);
    const auto title = AuditCardFigures::showAllTitle(countries.size(), showingAll_);
    showAllLink_->setVisible(title.has_value());
    if (title) showAllLink_->setText(QString::fromStdString(*title));
    refreshDetail();
}

// The detail is made anew only when the country shown, or its figures, change; another country
// rises in while the one before fades out.
void AuditCard::refreshDetail() {
    const AuditCardFigures::Country* shown = AuditCardFigures::shown(keywords_.auditCard().countries, open_);
    // The detail holds its own copy of the country, so equal figures leave the widget alone, along
    // with any animation running on it.
    if (detail_ && shown && detail_->country() == *shown) return;
    // False only when the same country has new figures. The old detail is then deleted and the new
    // one takes its place without fade or reveal. Going from one country to another, or to none,
    // fades the old one out.
    const bool another = !detail_ || !shown || detail_->country().code != shown->code;
    if (detail_ && another)
        fadeOutDetail(*detail_);
    else
        delete detail_;
    // Cleared before the early return, so detail() is null when there is no country to show. A
    // fading detail is no longer tracked here; fadeOutDetail() sees to its end.
    detail_ = nullptr;
    if (!shown) return;
    detail_ = new AuditDetail(*shown, &detailBox_->content());
    detailPlace_->addWidget(detail_);
    if (!another) return;
    Motion::reveal(*detail_, Motion::springy());
    detailBox_->animateToContent();
}

// Out of the layout, where it stood, under the pointer's notice, until it has faded. It fades on
// the room itself, which cuts it off as the room closes to the next detail's height.
void AuditCard::fadeOutDetail(AuditDetail& leaving) {
    // Taken before the widget leaves its parent. geometry() is relative to the holder, and adding
    // the holder's position gives the same spot in the box: y 10 in a holder at y -4 becomes y 6.
    const QRect place = leaving.geometry().translated(detailBox_->content().pos());
    detailPlace_->removeWidget(&leaving);
    leaving.setParent(detailBox_);
    leaving.setGeometry(place);
    // Changing a widget's parent hides it, so it has to be shown again to be seen fading.
    leaving.show();
    // Clicks and hovering pass through to the new detail, which lies beneath the raised old one.
    leaving.setAttribute(Qt::WA_TransparentForMouseEvents);
    leaving.raise();
    QVariantAnimation* fade = Motion::fadeOut(leaving);
    // Without an animation there is no finished signal to wait for, so the widget is deleted right
    // here.
    if (!fade) {
        delete &leaving;
        return;
    }
    // deleteLater lets the signal finish before the widget goes. If the card is destroyed during
    // the fade, the box deletes the widget as its child.
    connect(fade, &QAbstractAnimation::finished, &leaving, &QObject::deleteLater);
}

} // namespace lumo
