/*
 * Builds a narrow column of widgets, top to bottom, from one keyword's status, then fills in what
 * depends on history once that has been read. The constructor lays out everything the status and
 * the model's advice can already answer, with wording and tones taken from KeywordDetailTexts, and
 * starts loadHistory as its last step. That coroutine waits on the keywords model and passes its
 * result to showHistory, which feeds the spark and rewrites the note under the search figure. Rows
 * go through addLabelledRow and makeReachable, so that Tab and screen readers meet figures, not
 * their separate parts. Leaving is only signalled through back(); whoever listens decides what
 * happens to the panel.
 */
#include "app/ui/languages/KeywordDetail.h"

#include "app/model/AppModel.h"
#include "app/model/BoardCellLook.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ValueTexts.h"
#include "app/model/languages/KeywordDetailTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/StyledText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/MeasureBar.h"
#include "app/ui/languages/RankSpark.h"
#include "app/ui/languages/TopAppsSheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace lumo {

namespace {

// Reads the bytes as UTF-8, which is what fromStdString expects, so terms in any script come
// through whole.
QString detailText(const std::string& text) {
    return QString::fromStdString(text);
}

// The switch has no default, so a compiler that checks enum switches can point out a verdict added
// later. Until it gets a case, such a verdict takes the same quiet colour as watch, which breaks
// out to the last return.
ColorToken adviceVerdictColor(KeywordAdvice::Verdict verdict) {
    switch (verdict) {
    case KeywordAdvice::Verdict::keep:
        return ColorToken::goodText;
    case KeywordAdvice::Verdict::replace:
        return ColorToken::badText;
    case KeywordAdvice::Verdict::try_:
        return ColorToken::accentStrong;
    case KeywordAdvice::Verdict::watch:
        break;
    }
    return ColorToken::secondaryText;
}

} // namespace

// Members are initialised in the order the header declares them, so status_ is filled before
// countryName_ reads it. The parameter has been moved from by then: everything here must read
// status_, not status, and countryName_ must stay declared after it.
KeywordDetail::KeywordDetail(AppModel& model, KeywordStatus status, QWidget* parent)
    : QWidget(parent), model_(model), status_(std::move(status)),
      countryName_(detailText(PlaceNames::countryName(status_.keyword.country))) {
    // Heard by its keyword when the focus moves in.
    Accessibility::makeGroup(*this, detailText(status_.keyword.term));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // Refers into status_, which lives as long as the panel, so no copy is needed.
    const TrackedKeyword& keyword = status_.keyword;

    // The chevron is a drawn symbol, so a screen reader hears the link's words alone.
    backLink_ = new LinkButton(tr("All countries"), Theme::font(TextStyle::body), this);
    backLink_->setSymbol(QStringLiteral("chevron.left"));
    connect(backLink_, &QPushButton::clicked, this, &KeywordDetail::back);
    column_->addWidget(backLink_, 0, Qt::AlignLeft);
    // Every text of the panel wraps: one line wider than the 240-point column would push the rest,
    // pills included, past the card's edge.
    auto* eyebrow = new ThemedLabel(detailText(KeywordDetailTexts::eyebrow(countryName_.toStdString())),
                                    ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), this);
    eyebrow->setWordWrap(true);
    column_->addWidget(eyebrow);

    // A layout of its own keeps the term, its sound and its meaning 3 apart, while the column's
    // sections stand 12 apart.
    auto* word = new QVBoxLayout;
    word->setSpacing(3);
    auto* term =
        new ThemedLabel(detailText(keyword.term), ColorToken::text, Theme::font(TextStyle::detailTitle, QFont::Bold), this);
    term->setWordWrap(true);
    term->setTextInteractionFlags(Qt::TextSelectableByMouse);
    word->addWidget(term);
    // Only a keyword that carries a pronunciation gets this line; otherwise the meaning follows
    // the term directly.
    if (keyword.sounds) {
        auto* sounds = new ThemedLabel(tr("Sounds like: %1").arg(detailText(*keyword.sounds)),
                                       ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
        sounds->setWordWrap(true);
        word->addWidget(sounds);
    }
    // The meaning goes on right after "Means: ", and wraps back to the line's start.
    word->addWidget(new StyledText(TextStyle::body,
                                   {{tr("Means: "), ColorToken::secondaryText},
                                    {detailText(KeywordDetailTexts::meaningText(keyword)), ColorToken::text, QFont::Bold}},
                                   this));
    column_->addLayout(word);

    auto* rank = new QWidget(this);
    auto* rankRow = new QHBoxLayout(rank);
    rankRow->setContentsMargins(0, 0, 0, 0);
    const auto pill = KeywordDetailTexts::rankPill(status_.latest());
    rankRow->addWidget(new Pill(detailText(pill.text), pill.tone, rank));
    const KeywordStatus::Movement movement = status_.movement();
    auto* badge =
        new ThemedLabel(detailText(ValueTexts::badge(movement)), KeywordDetailTexts::movementColor(movement),
                        Theme::font(TextStyle::caption, QFont::DemiBold), rank);
    badge->setToolTip(detailText(ValueTexts::sentence(movement)));
    // Heard as the move in words ("2 places up since the last check"), not its arrow.
    if (!badge->text().isEmpty()) badge->setAccessibleName(badge->toolTip());
    rankRow->addWidget(badge);
    rankRow->addStretch(1);
    addLabelledRow(tr("Your rank"), rank);

    // Made even while there is nothing to draw, because showHistory uses it without a null check.
    // A hidden widget takes no room in the layout, so no gap shows in the meantime.
    spark_ = new RankSpark(this);
    spark_->hide(); // until two checks have been read
    column_->addWidget(spark_);

    // Advice is looked up by the keyword's id. Without an entry both the trend row and the advice
    // line are left out, and adviceLine_ stays null, which callers of adviceLine() have to expect.
    const auto& advice = model_.keywords().advice();
    if (auto found = advice.find(keyword.id); found != advice.end()) {
        auto* trend =
            new ThemedLabel(detailText(found->second.trend.text()), ColorToken::secondaryText, this);
        trend->setWordWrap(true);
        addLabelledRow(tr("Trend"), trend);
        adviceLine_ = new QWidget(this);
        adviceLine_->setToolTip(detailText(KeywordDetailTexts::adviceTooltip(found->second, false)));
        auto* line = new QHBoxLayout(adviceLine_);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        line->addWidget(new ThemedLabel(detailText(BoardCellLook::verdictWord(found->second.verdict)),
                                        adviceVerdictColor(found->second.verdict),
                                        Theme::font(TextStyle::callout, QFont::DemiBold), adviceLine_));
        // One line: in the narrow side column a long reason is cut rather than wrapped.
        auto* reason = new ThemedLabel(detailText(" · " + found->second.reason), ColorToken::text,
                                       Theme::font(TextStyle::callout), adviceLine_);
        // The reason has the row's stretch, so it takes the width the verdict word leaves and is
        // the part that gets shortened.
        reason->setElided(true);
        line->addWidget(reason, 1);
        column_->addWidget(adviceLine_);
        // This line has no title and bypasses addLabelledRow, so it has to be made reachable here.
        makeReachable(*adviceLine_);
    }

    addSearched();
    // Null before the first check. The bar then gets no value and the "not checked yet" text,
    // rather than a difficulty of 0.
    const KeywordCheck* latest = status_.latest();
    addLabelledRow(tr("Competition"),
                   new MeasureBar(latest ? std::optional<int64_t>(latest->difficulty) : std::nullopt,
                                  tr("estimate"), tr("— not checked yet"), this));
    addTopApps();
    const auto verdict = KeywordDetailTexts::verdict(status_);
    column_->addWidget(new Verdict(detailText(verdict.text), verdict.tone, this));
    // Has to stay last: a QCoro task starts running at once, and if the history were ready without
    // waiting, showHistory would run inside this constructor and need spark_ and searchedNote_ to
    // exist.
    loadHistory();
}

// Adding the content to the row's layout also makes the row its parent, whatever parent it was
// created with. That places it inside the titled group and ties its lifetime to the row.
void KeywordDetail::addLabelledRow(const QString& title, QWidget* content) {
    // The title above its content: the panel is as narrow as 240 beside the board. A screen reader
    // hears the figure in a group named by its title, and Tab reaches it.
    auto* row = new QWidget(this);
    Accessibility::makeGroup(*row, title);
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    lines->addWidget(new ThemedLabel(title, ColorToken::secondaryText, Theme::font(TextStyle::caption), row));
    lines->addWidget(content);
    makeReachable(*content);
    column_->addWidget(row);
}

void KeywordDetail::makeReachable(QWidget& figure) {
    // A text says itself; a figure of several parts is heard as one.
    if (!qobject_cast<QLabel*>(&figure)) Accessibility::makeOneElement(figure);
    // TabFocus lets the keyboard in but not a mouse click, so clicking a figure doesn't move the
    // focus to it.
    figure.setFocusPolicy(Qt::TabFocus);
}

// Qt hands a key that the focused child ignores up to its parents, which is how it arrives here.
// Escape with a modifier, such as Shift, and other keys go on to QWidget's own handling.
void KeywordDetail::keyPressEvent(QKeyEvent* event) {
    // Escape from anywhere inside goes back, as the board's own Escape does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Q_EMIT back();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs during construction, when appleHistory_ is still empty, so the first note is worded without
// it; showHistory asks for the wording again.
void KeywordDetail::addSearched() {
    const auto searched = KeywordDetailTexts::searched(status_, countryName_.toStdString(), appleHistory_);
    addLabelledRow(tr("Searched"), new MeasureBar(searched.value, detailText(searched.source),
                                                  detailText(searched.missing), this));
    searchedNote_ = new ThemedLabel(detailText(searched.note), ColorToken::secondaryText,
                                    Theme::font(TextStyle::caption), this);
    searchedNote_->setWordWrap(true);
    // The label is hidden rather than skipped when there is no note, since the history may bring
    // one later.
    searchedNote_->setVisible(!searched.note.empty());
    column_->addWidget(searchedNote_);
}

// Without top apps the whole section is left out, heading included, and allApps_ stays null.
void KeywordDetail::addTopApps() {
    const auto top = KeywordDetailTexts::topApps(status_.latest());
    if (top.shown.empty()) return;
    column_->addSpacing(4);
    auto* heading = new ThemedLabel(tr("Top apps for this search"), ColorToken::secondaryText,
                                    Theme::font(TextStyle::sectionTitle), this);
    heading->setObjectName(QStringLiteral("keywordDetailTopApps"));
    column_->addWidget(heading);
    int position = 0;
    for (const KeywordCheck::TopApp& app : top.shown) {
        // One app is heard as one element: its place, its name and whether it uses the word.
        auto* line = new QWidget(this);
        Accessibility::makeOneElement(*line);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        // Counts from 1, as the increment comes before the number is read. Tabular digits share
        // one width, which keeps the names aligned.
        row->addWidget(new ThemedLabel(QString::number(++position), ColorToken::secondaryText,
                                       Theme::tabularFont(TextStyle::caption), line),
                       0, Qt::AlignTop);
        auto* name =
            new ThemedLabel(detailText(app.name), ColorToken::text, Theme::font(TextStyle::callout), line);
        name->setLineLimit(2);
        row->addWidget(name, 1, Qt::AlignTop);
        auto* uses = new Pill(app.usesTerm ? tr("Uses this word") : tr("Doesn't"),
                              app.usesTerm ? Tone::good : Tone::none, line);
        uses->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the name wraps instead
        // Heard as a whole answer, not a bare "Doesn't" after the app's name.
        if (!app.usesTerm) uses->setAccessibleName(tr("Doesn't use this word"));
        row->addWidget(uses, 0, Qt::AlignTop);
        column_->addWidget(line);
        line->setFocusPolicy(Qt::TabFocus);
    }
    auto* summary = new ThemedLabel(detailText(top.summary), ColorToken::secondaryText,
                                    Theme::font(TextStyle::caption), this);
    summary->setWordWrap(true);
    column_->addWidget(summary);
    // An empty link text means there is no longer list to offer, so the section ends with the
    // summary.
    if (top.allLink.empty()) return;
    allApps_ = new LinkButton(detailText(top.allLink), Theme::font(TextStyle::caption), this);
    connect(allApps_, &QPushButton::clicked, this, &KeywordDetail::openTopApps);
    column_->addWidget(allApps_, 0, Qt::AlignLeft);
}

void KeywordDetail::openTopApps() {
    // The selected app is known by its id in the portfolio, while the sheet is given its store id,
    // so one is looked up from the other. It stays empty when no app is selected or none matches.
    std::optional<int64_t> ownID;
    for (const TrackedApp& app : model_.portfolio().apps())
        if (model_.selectedAppID() && app.id == *model_.selectedAppID()) ownID = app.storeID;
    (new TopAppsSheet(status_, ownID, *this))->present();
}

void KeywordDetail::loadHistory() {
    // The lambda captures nothing on purpose: parameters are kept in the coroutine's frame, but
    // captures would be gone with the temporary lambda at the end of this statement, before the
    // wait is over. The keyword is copied for the same reason, and the QPointer turns null if the
    // panel is deleted meanwhile. The model is held by reference and must outlive the wait.
    [](QPointer<KeywordDetail> self, AppModel& model, TrackedKeyword keyword) -> QCoro::Task<> {
        KeywordsModel::KeywordHistory history = co_await model.keywords().keywordHistory(std::move(keyword));
        // Another keyword's detail replaced this one meanwhile: its history is not wanted.
        if (self) self->showHistory(std::move(history.checks), std::move(history.apple));
    }(this, model_, status_.keyword);
}

void KeywordDetail::showHistory(std::vector<KeywordCheck> checks, std::vector<AdsPopularity> apple) {
    // Both lists are stored before anything is drawn, because the spark and the note below read
    // the members.
    history_ = std::move(checks);
    appleHistory_ = std::move(apple);
    spark_->setHistory(history_);
    // One check gives a single point and no line to follow, so the spark appears from the second
    // check on.
    spark_->setVisible(history_.size() >= 2);
    const auto searched = KeywordDetailTexts::searched(status_, countryName_.toStdString(), appleHistory_);
    searchedNote_->setText(detailText(searched.note));
    // The note can appear or go away here, depending on what the history adds.
    searchedNote_->setVisible(!searched.note.empty());
}

} // namespace lumo
