/*
 * Switches between a visibility analysis and a placeholder that tells where the reports stand. The
 * constructor builds the placeholder once and registers refresh() with a ModelRefresh over both
 * models; from then on refresh() alone decides which side shows. With an analysis it creates a
 * VisibilityContent on demand and passes it the figures; without one it drops that content and
 * showPlaceholder() sets the placeholder's texts and visible parts. The buttons only send signals,
 * so the work itself is started by whoever is connected.
 */
#include "app/ui/visibility/VisibilityCard.h"

#include "app/model/FigureExplanations.h"
#include "app/model/ImpactModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PortfolioModel.h"
#include "app/model/review/ReviewTexts.h"
#include "app/model/visibility/VisibilityCardTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/visibility/VisibilityContent.h"
#include "base/Clock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

// The models and the clock are held by reference and must outlive the card. The app's id and
// shortened name are kept as the card's own strings, so the TrackedApp is not needed after
// construction.
VisibilityCard::VisibilityCard(const ImpactModel& impact, const PortfolioModel& portfolio, const Clock& clock,
                               const TrackedApp& app, QWidget* parent)
    : QWidget(parent), impact_(impact), portfolio_(portfolio), clock_(clock), appID_(app.id),
      appName_(ReviewTexts::shortAppName(app.name)) {
    setObjectName(QStringLiteral("visibilityCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    placeholder_ = placeholderView();
    column->addWidget(placeholder_);
    using Field = ModelField;
    // The placeholder has to exist by now, since the first refresh touches its widgets. The local
    // variable hides the method of the same name, which is why the callback spells out
    // this->refresh().
    auto* refresh = new ModelRefresh(
        {&impact_, &portfolio_},
        {Field::visibility, Field::visibilityStatus, Field::visibilityLoading, Field::visibilityError,
         Field::visibilityVantorNote, Field::cycles},
        [this] { this->refresh(); }, this);
    refresh->now();
}

// Builds every part the placeholder can need, with the changing labels left empty;
// showPlaceholder() fills them and picks what is seen. It sets the member pointers that method
// uses, so it must run before any refresh.
QWidget* VisibilityCard::placeholderView() {
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* questionRow = new QHBoxLayout;
    questionRow->setSpacing(6);
    question_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), view);
    questionRow->addWidget(question_);
    questionRow->addWidget(new InfoTip(tr(FigureExplanations::impressions), view));
    questionRow->addStretch(1);
    column->addLayout(questionRow);

    // The note has a widget of its own, not just a layout, so that symbol and text can be hidden
    // with one call.
    noteRow_ = new QWidget(view);
    auto* note = new QHBoxLayout(noteRow_);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(5);
    note->addWidget(new SymbolView("info.circle", ColorToken::secondaryText, 11, noteRow_), 0, Qt::AlignTop);
    note_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), noteRow_);
    note_->setWordWrap(true);
    note->addWidget(note_, 1);
    column->addWidget(noteRow_);

    // One row holds every block's parts; a refresh shows the ones its block needs.
    auto* block = block_ = new QHBoxLayout;
    failureDot_ = new StatusDot(Tone::bad, std::nullopt, view);
    block->addWidget(failureDot_, 0, Qt::AlignVCenter);
    spinner_ = new Spinner(14, view);
    block->addWidget(spinner_, 0, Qt::AlignVCenter);
    preparingSymbol_ = new SymbolView("hourglass", ColorToken::secondaryText, 13, view);
    block->addWidget(preparingSymbol_, 0, Qt::AlignTop);
    blockText_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), view);
    blockText_->setWordWrap(true);
    block->addWidget(blockText_, 1);
    retry_ = new ActionButton(tr("Try again"), ActionButton::Style::bordered, view);
    block->addWidget(retry_, 0, Qt::AlignVCenter);
    column->addLayout(block);

    requestRow_ = new QWidget(view);
    auto* request = new QHBoxLayout(requestRow_);
    request->setContentsMargins(0, 0, 0, 0);
    request->setSpacing(10);
    request_ =
        new ActionButton(tr("Ask Apple to start reports"), ActionButton::Style::prominent, requestRow_);
    request->addWidget(request_, 0, Qt::AlignVCenter);
    auto* requestNote =
        new ThemedLabel(tr("Changes one setting in App Store Connect. The first numbers arrive in "
                           "1\u20132 days. If you use Vantor, it does this for you."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), requestRow_);
    requestNote->setWordWrap(true);
    request->addWidget(requestNote, 1);
    column->addWidget(requestRow_);

    // Clicks are passed on as the card's own signals. The card learns of the outcome through the
    // models, whose changes bring it back to refresh().
    connect(request_, &QPushButton::clicked, this, &VisibilityCard::reportsRequested);
    connect(retry_, &QPushButton::clicked, this, &VisibilityCard::retryRequested);
    return view;
}

void VisibilityCard::refresh() {
    const auto& analysis = impact_.visibility();
    placeholder_->setVisible(!analysis);
    if (!analysis) {
        // An analysis that comes back later is shown anew: its chart and table start at their defaults.
        if (content_) {
            // deleteLater() waits for the event loop, so the content is hidden at once to keep it
            // from standing beside the placeholder until then. Clearing the pointer makes
            // content() report none and lets the next analysis create a fresh one.
            content_->hide();
            content_->deleteLater();
            content_ = nullptr;
        }
        showPlaceholder();
        return;
    }
    if (!content_) {
        content_ = new VisibilityContent(this);
        // The cast holds because the constructor installs a QVBoxLayout on the card; another kind
        // of layout there would break this line.
        static_cast<QVBoxLayout*>(layout())->addWidget(content_);
    }
    // Existing content is updated rather than replaced, so a refresh while an analysis is present
    // does not rebuild the widget.
    content_->show(*analysis, appName_, impact_.visibilityLoading(), impact_.visibilityVantorNote(),
                   clock_.now());
    content_->setVisible(true);
}

void VisibilityCard::showPlaceholder() {
    const auto cycle = portfolio_.cycles().find(appID_);
    // An app without a cycle counts as not released, just like one whose cycle has no last
    // release.
    const bool released = cycle != portfolio_.cycles().end() && cycle->second.lastRelease;
    const auto placeholder =
        VisibilityCardTexts::placeholder(appName_, impact_.visibilityStatus(), impact_.visibilityLoading(),
                                         impact_.visibilityError(), impact_.visibilityVantorNote(), released);
    question_->setText(QString::fromStdString(placeholder.question));
    // The empty text is never seen: the row is hidden in the same case, when there is no note.
    note_->setText(QString::fromStdString(placeholder.note.value_or("")));
    noteRow_->setVisible(placeholder.note.has_value());
    using Kind = VisibilityCardTexts::Block::Kind;
    const auto kind = placeholder.block.kind;
    blockText_->setText(QString::fromStdString(placeholder.block.text));
    // The reading row's spinner stands 8 from its text; the failure row's parts 10 apart.
    block_->setSpacing(kind == Kind::reading ? 8 : 10);
    // Each kind shows its own parts and hides the others, so every part must be set on each pass
    // or one from the previous kind would linger. A failure, for example, shows the dot and "Try
    // again", while a request shows the row below the block. The text label is shared by all
    // kinds.
    failureDot_->setVisible(kind == Kind::failure);
    retry_->setVisible(kind == Kind::failure);
    spinner_->setVisible(kind == Kind::reading);
    preparingSymbol_->setVisible(kind == Kind::preparing);
    requestRow_->setVisible(kind == Kind::request);
    // One read of Apple's reports at a time: a second tap would only race the first.
    request_->setEnabled(!impact_.visibilityLoading());
    retry_->setEnabled(!impact_.visibilityLoading());
}

} // namespace lumo
