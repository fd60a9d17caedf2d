/*
 * Lets the user pick or type a word, asks the model for related search terms and lists them with a
 * way to track each one. search() sets seed_ and starts the load, while refresh() reads the
 * model's state back and redraws pills, spinner, error and rows. The card connects only to its own
 * widgets, so ideas that arrive later appear with the next refresh(). Results show only while the
 * model's ideas belong to both the current app and the current seed_.
 */
#include "app/ui/languages/AppleIdeasCard.h"

#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/languages/AppleIdeasTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumo {

namespace {

QString ideasText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

AppleIdeasCard::AppleIdeasCard(AppModel& model, const TrackedApp& app, QWidget* parent)
    : Card(parent), model_(model), app_(app) {
    content().setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new SymbolView(QStringLiteral("sparkle.magnifyingglass"), ColorToken::text, 15,
                                    Theme::font(TextStyle::headline).weight(), this));
    title->addWidget(new ThemedLabel(tr("More words from Apple Ads"), ColorToken::text,
                                     Theme::font(TextStyle::headline), this));
    title->addStretch(1);
    titles->addLayout(title);
    titles->addWidget(new ThemedLabel(tr("What people search around a word, by Apple's own popularity"),
                                      ColorToken::secondaryText, Theme::font(TextStyle::callout), this));
    header->addLayout(titles);
    header->addStretch(1);
    spinner_ = new Spinner(14, this);
    header->addWidget(spinner_, 0, Qt::AlignTop);
    content().addLayout(header);

    auto* controls = new QWidget(this);
    // The row of pills and the typed word with its button are one item each, so a line break can
    // fall between them but doesn't part the field from Show.
    auto* flow = new FlowLayout(6, controls);
    flow->setContentsMargins(0, 0, 0, 0);
    seeds_ = new QWidget(controls);
    auto* seedsRow = new QHBoxLayout(seeds_);
    seedsRow->setContentsMargins(0, 0, 0, 0);
    seedsRow->setSpacing(6);
    flow->addWidget(seeds_);
    auto* own = new QWidget(controls);
    auto* ownRow = new QHBoxLayout(own);
    ownRow->setContentsMargins(0, 0, 0, 0);
    ownRow->setSpacing(6);
    typed_ = new QLineEdit(own);
    typed_->setPlaceholderText(tr("Another word"));
    typed_->setAccessibleName(
        typed_->placeholderText()); // a placeholder alone names nothing for a screen reader
    typed_->setFixedWidth(150);
    ownRow->addWidget(typed_);
    show_ = new ActionButton(tr("Show"), ActionButton::Style::bordered, own);
    // The button starts hidden to match the empty field; from then on textChanged shows it while
    // there is text.
    show_->hide();
    ownRow->addWidget(show_);
    flow->addWidget(own);
    connect(typed_, &QLineEdit::textChanged, this,
            [this](const QString& text) { show_->setVisible(!text.isEmpty()); });
    // Return and Show pass on the raw text, since search() does the trimming and turns away what
    // can't be searched.
    connect(typed_, &QLineEdit::returnPressed, this, [this] { search(typed_->text().toStdString()); });
    connect(show_, &QPushButton::clicked, this, [this] { search(typed_->text().toStdString()); });
    content().addWidget(controls);

    error_ = new ThemedLabel(QString(), ColorToken::bad, Theme::font(TextStyle::callout), this);
    error_->setWordWrap(true);
    content().addWidget(error_);
    // Comes last because refresh() uses the spinner, the error label and the pill row created
    // above.
    refresh(app_);
}

// A word that searchWord() rejects changes nothing: the seed and the ideas on show stay. seed_ has
// to be set before refreshSeeds(), which compares each term with it to find the pill to turn on.
void AppleIdeasCard::search(const std::string& word) {
    const auto trimmed = AppleIdeasTexts::searchWord(word);
    if (!trimmed) return;
    seed_ = *trimmed;
    model_.connections().loadAppleIdeas(seed_);
    refreshSeeds();
}

// Brings the card in line with the model, and starts a load of its own only when the app or its
// first word has changed. Otherwise it just redraws, so it can be called as often as the model
// changes.
void AppleIdeasCard::refresh(const TrackedApp& app) {
    app_ = app;
    const std::vector<std::string> terms = model_.homeTopTerms();
    const std::string key = app_.id + "|" + (terms.empty() ? std::string() : terms.front());
    // For app "42" with the first word "habit", the key is "42|habit"; with no words it is "42|".
    // It is stored before the search below, so a refresh() set off by that search would find it
    // unchanged and not start another.
    if (key != seedsKey_) {
        // A new app (or a new first word) starts from its first word; the owner's own word stays while
        // the ideas on show are still this app's.
        seedsKey_ = key;
        const auto& shownFor = model_.connections().appleIdeasFor();
        // rfind() from position 0 tests whether the key starts with the prefix. The bar belongs to
        // the prefix, so app "4" doesn't match ideas kept under "42|".
        const bool ownIdeas = shownFor && shownFor->rfind(app_.id + "|", 0) == 0;
        if (seed_.empty() || !ownIdeas) {
            // Cleared first, so that an app without words of its own doesn't keep the previous
            // app's seed.
            seed_.clear();
            if (!terms.empty()) search(terms.front());
        }
    }
    // Still needed when no search ran above. After a search it finds the same terms and only sets
    // the pills again.
    refreshSeeds();
    spinner_->setVisible(model_.connections().appleIdeasLoading());
    // Without an error the text becomes empty, so an old message is gone before the label is
    // hidden.
    error_->setText(ideasText(model_.connections().appleIdeasError().value_or("")));
    error_->setVisible(model_.connections().appleIdeasError().has_value());
    refreshResults();
}

void AppleIdeasCard::refreshSeeds() {
    const std::vector<std::string> terms = model_.homeTopTerms();
    // seedPills_ holds one pill for each entry of seedTerms_, in the same order, so while the
    // lists are equal an index into terms also finds its pill. Keeping the pills is what lets the
    // change of choice animate.
    if (terms == seedTerms_) {
        // The same words: the chosen one turns on with the quick spring.
        for (std::size_t i = 0; i < terms.size(); ++i)
            seedPills_[i]->setOn(terms[i] == seed_, true);
        return;
    }
    // The cast holds because the constructor gives seeds_ a QHBoxLayout; another kind of layout
    // there would need a change here.
    auto* row = static_cast<QHBoxLayout*>(seeds_->layout());
    clearLayout(*row, WidgetRemoval::later); // the pill clicked may be one of them
    seedTerms_ = terms;
    seedPills_.clear();
    for (const std::string& term : terms) {
        auto* pill = new PresetPill(ideasText(term), term == seed_, seeds_);
        // The word is captured by copy, because the list it comes from ends with this method while
        // the pill lives on.
        connect(pill, &QAbstractButton::clicked, this, [this, term] { search(term); });
        row->addWidget(pill);
        seedPills_.push_back(pill);
    }
}

// Builds the results anew on each call instead of updating rows, so the Tracked pills and the
// Track menus follow the current keywords.
void AppleIdeasCard::refreshResults() {
    if (results_ != nullptr) {
        content().removeWidget(results_);
        // Hidden at once, since deleteLater() leaves the widget in place until the event loop runs
        // and it would otherwise show together with its successor.
        results_->hide();
        results_->deleteLater(); // a Track menu of the old rows may be the one in use
        results_ = nullptr;
    }
    // The ideas must have been loaded for exactly this app and seed. After a new word is chosen,
    // the rows of the former one are therefore gone rather than standing under the wrong pill.
    const auto& shownFor = model_.connections().appleIdeasFor();
    if (!shownFor || *shownFor != AppleIdeasTexts::ideaKey(app_.id, seed_) || model_.connections().appleIdeasLoading())
        return;
    results_ = new QWidget(this);
    auto* column = new QVBoxLayout(results_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (model_.connections().appleIdeas().empty()) {
        column->addWidget(new ThemedLabel(ideasText(AppleIdeasTexts::emptyText(seed_)),
                                          ColorToken::secondaryText, Theme::font(TextStyle::callout),
                                          results_));
    } else {
        auto* heads = new QHBoxLayout;
        heads->setSpacing(10);
        auto* term = new CapsLabel(tr("Search term"), ColorToken::secondaryText, results_);
        // The same 220 as the term's column in ideaRow(); the heading and the rows drift apart if
        // only one of them changes.
        term->setFixedWidth(220);
        heads->addWidget(term);
        auto* searched = new CapsLabel(tr("Searched"), ColorToken::secondaryText, results_);
        searched->setFixedWidth(154);
        heads->addWidget(searched);
        heads->addStretch(1);
        column->addLayout(heads);
        bool first = true;
        for (const AdsSuggestion& idea : model_.connections().appleIdeas()) {
            if (!first) column->addWidget(new Divider(Qt::Horizontal, results_));
            first = false;
            column->addWidget(ideaRow(idea.text, idea.popularity, results_));
        }
    }
    auto* footnote =
        new ThemedLabel(tr("Words can come back in other languages and aren't checked for meaning. Track "
                           "the ones that fit; Lumo checks them with the rest."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), results_);
    footnote->setWordWrap(true);
    column->addWidget(footnote);
    content().addWidget(results_);
}

// Builds one idea's row: the term, its popularity as a bar and as a number, and then whether it is
// tracked and where it can still be tracked.
QWidget* AppleIdeasCard::ideaRow(const std::string& text, int64_t popularity, QWidget* parent) {
    auto* row = new HoverHighlight(6, parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 4, 6, 4);
    line->setSpacing(10);
    auto* term = new ThemedLabel(ideasText(text), ColorToken::text,
                                 Theme::font(TextStyle::callout, QFont::Medium), row);
    term->setTextInteractionFlags(Qt::TextSelectableByMouse);
    term->setWordWrap(true); // a long idea wraps in its column rather than being clipped
    term->setFixedWidth(220);
    line->addWidget(term);
    auto* bar = new Bar(popularity, ColorToken::accent, QStringLiteral("—"), row);
    bar->setFixedWidth(120);
    line->addWidget(bar);
    auto* number = new ThemedLabel(QString::number(popularity), ColorToken::text,
                                   Theme::tabularFont(TextStyle::callout, QFont::DemiBold), row);
    // A fixed width with right alignment keeps the digits in one column and whatever follows at
    // the same place in each row.
    number->setFixedWidth(26);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(number);
    line->addStretch(1);

    const auto open = AppleIdeasTexts::openCountries(
        app_.countries, AppleIdeasTexts::trackedTerms(model_.keywords().statuses(), app_.id), text);
    // The pill and the button can stand side by side. For an app with three countries, three open
    // ones give the button alone, two give both, and none gives the pill alone.
    if (open.size() < app_.countries.size() || open.empty())
        line->addWidget(new Pill(tr("Tracked"), Tone::good, row));
    if (open.empty()) return row;
    // Reached only with at least one open country, so there is one to choose from.
    const std::string home = AppleIdeasTexts::defaultCountry(open, model_.homeCountry());
    auto* track = new QToolButton(row);
    track->setText(tr("Track"));
    // The button has two parts: a click on its face tracks in the default country at once, and the
    // arrow opens the menu of countries.
    track->setPopupMode(QToolButton::MenuButtonPopup);
    track->setToolTip(
        tr("Track in %1. Use the arrow for another country.").arg(ideasText(PlaceNames::countryName(home))));
    // Text and country are captured by copy, as the row outlives this call and the list of open
    // countries does not.
    connect(track, &QToolButton::clicked, this,
            [this, text, home] { model_.connections().trackIdea(text, home); });
    // setMenu() doesn't take ownership, so the menu is made a child of the button and goes away
    // with the row.
    auto* menu = new QMenu(track);
    // Lists every open country, the default one included, so the menu is complete on its own.
    for (const std::string& country : open)
        menu->addAction(tr("Track in %1").arg(ideasText(PlaceNames::countryName(country))), this,
                        [this, text, country] { model_.connections().trackIdea(text, country); });
    track->setMenu(menu);
    line->addWidget(track);
    return row;
}

} // namespace lumo
