/*
 * Shows the text read from one app's Xcode project and how far each language covers it, moving
 * between a loading row, an error, a project choice and the coverage form. Changes in the app
 * model reach refreshState(), which decides what is visible. The overview arrives separately from
 * the screen model and fills the figures, tiles and agent prompt. The coverage form, the project
 * choice and the drafts card are built on first need, so the refreshes test for them before
 * touching their parts. Opening a language or picking a project changes a model first, and the
 * widgets follow from its signals.
 */
#include "app/ui/apptext/AppTextScreen.h"

#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PlaceNames.h"
#include "app/model/apptext/AppTextScreenModel.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/apptext/DraftList.h"
#include "app/ui/apptext/HardCodedText.h"
#include "app/ui/apptext/LanguageCoverageTile.h"
#include "app/ui/apptext/WorkSizeCard.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AdaptiveGrid.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/HowItWorks.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/StatGroup.h"
#include "app/ui/components/SymbolButton.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/TileGrid.h"
#include "app/ui/desktop/DesktopActions.h"
#include "app/ui/desktop/ProjectChooser.h"
#include "apptext/AppStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

ThemedLabel* appTextLabel(const QString& text, ColorToken color, TextStyle style, QWidget* parent,
                          QFont::Weight weight = QFont::Normal) {
    auto* label = new ThemedLabel(text, color, Theme::font(style, weight), parent);
    label->setWordWrap(true);
    return label;
}

// The layout is a QVBoxLayout without margins. makeCoverage() casts it back to that type, so
// another layout class here would break the cast. With spacing 0 these columns also serve as
// slots, which hold a place on the form for a widget made later.
QWidget* appTextColumn(QWidget* parent, int spacing) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return column;
}

// The path with the home folder written as "~".
QString appTextHomeRelative(const std::string& path) {
    QString shown = QString::fromStdString(path);
    const QString home = QDir::homePath();
    // With the home folder /home/me, the path /home/me/Shop.xcodeproj is shown as
    // ~/Shop.xcodeproj. A home of "/" is passed over, since each slash in the path would turn into
    // "~".
    if (!home.isEmpty() && home != QStringLiteral("/")) shown.replace(home, QStringLiteral("~"));
    return shown;
}

} // namespace

// Lays out what stays for the life of the screen: header, loading row, error card and a stretch at
// the end. The screen model's signals are connected before the two ModelRefresh objects are
// started, so a first result already has a handler.
AppTextScreen::AppTextScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app),
      screen_(new AppTextScreenModel(model, this)) {
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(16);
    sourceButton_ = new ActionButton(tr("Choose Xcode project…"), ActionButton::Style::bordered, this);
    connect(sourceButton_, &QPushButton::clicked, this, &AppTextScreen::chooseSource);
    body->addWidget(
        new ScreenHeader(tr("Text inside your app"),
                         tr("Read straight from the Xcode project, Info.plist permission text included. "
                            "Your agent translates; you check the English back-translations and write "
                            "them in."),
                         sourceButton_, this));

    loading_ = new QWidget(this);
    auto* loadingRow = new QHBoxLayout(loading_);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->setSpacing(8);
    loadingRow->addWidget(new Spinner(16, loading_));
    loadingRow->addWidget(new ThemedLabel(tr("Reading the app's text with Xcode…"), ColorToken::secondaryText,
                                          Theme::font(TextStyle::body), loading_));
    loadingRow->addStretch(1);
    body->addWidget(loading_);

    auto* errorCard = new Card(this);
    errorText_ = appTextLabel({}, ColorToken::secondaryText, TextStyle::body, errorCard);
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorCard->content().addWidget(errorText_);
    errorCard_ = errorCard;
    body->addWidget(errorCard_);

    // The coverage form and the project choice are made when first shown: a step opens with one.
    body_ = body;
    body->addStretch(1);

    // A new overview can alter the figures, tiles, drafts and prompt, while another open language
    // touches just the tiles and the drafts.
    connect(screen_, &AppTextScreenModel::overviewChanged, this, &AppTextScreen::refreshOverview);
    connect(screen_, &AppTextScreenModel::openLanguageChanged, this, [this] {
        refreshTiles();
        refreshDrafts();
    });
    using Field = AppModel::Field;
    (new ModelRefresh(
         model_,
         {Field::catalog, Field::catalogError, Field::catalogLoading, Field::catalogChecked, Field::textHints,
          Field::workSize, Field::acceptedHints, Field::stringWriteProblems, Field::suggestedProject,
          Field::selectedAppID},
         [this] { refreshState(); }, this))
        ->now();
    // The overview is worked out on the workers from what these hold.
    (new ModelRefresh(
         model_,
         {Field::catalog, Field::stringDrafts, Field::stringReviewIndex, Field::listing, Field::proposals},
         [this] { screen_->refresh(); }, this))
        ->now();
}

// Makes the whole form at once and leaves its changing parts blank. The refreshes go by coverage_
// alone to know that these parts exist, so a widget they use must be made here. The drafts card is
// the exception: refreshDrafts() makes it and tests for it separately.
QWidget* AppTextScreen::makeCoverage() {
    QWidget* coverage = appTextColumn(this, 16);
    auto* column = static_cast<QVBoxLayout*>(coverage->layout());

    statsSlot_ = appTextColumn(coverage, 0);
    column->addWidget(statsSlot_);

    auto* source = new Card(coverage);
    source->content().setSpacing(8);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(8);
    sourceRow->addWidget(
        new SymbolView(QStringLiteral("hammer.fill"), ColorToken::secondaryText, 16, source));
    sourceName_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), source);
    sourceRow->addWidget(sourceName_);
    sourceLanguage_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), source);
    sourceLanguage_->setWordWrap(true); // a narrow card wraps it rather than cut the language
    sourceRow->addWidget(sourceLanguage_, 1);
    auto* show = new LinkButton(tr("Show folder"), source);
    // The catalog is looked up at the press, as another project may have been chosen since the
    // button was made.
    connect(show, &QPushButton::clicked, this, [this] {
        if (model_.appText().catalog()) DesktopActions::revealFile(QString::fromStdString(model_.appText().catalog()->path()));
    });
    sourceRow->addWidget(show);
    source->content().addLayout(sourceRow);
    hardCoded_ = new HardCodedText(model_, source);
    source->content().addWidget(hardCoded_);
    source->content().addWidget(
        appTextLabel(tr("Coverage counts the text Xcode extracts; a few words drawn in "
                        "images or built at run time may not be included."),
                     ColorToken::faintText, TextStyle::caption, source));
    column->addWidget(source);

    workSize_ = new WorkSizeCard(coverage);
    column->addWidget(workSize_);

    tilesArea_ = new QWidget(coverage);
    TileGrid::install(*tilesArea_, tr("Languages"));
    tilesGrid_ = new AdaptiveGrid(230, std::nullopt, 10, 10, tilesArea_);
    tilesGrid_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tilesArea_);
    draftsSlot_ = appTextColumn(coverage, 0);
    column->addWidget(draftsSlot_);
    // This note stands in for the tiles: refreshOverview() shows one or the other, or neither
    // while there is no overview.
    noRows_ = appTextLabel(tr("No other languages yet. Approve a language on the Languages step first."),
                           ColorToken::secondaryText, TextStyle::body, coverage);
    column->addWidget(noRows_);

    auto* problems = new Card(coverage);
    problems->content().setSpacing(6);
    problems->content().addWidget(
        appTextLabel(tr("These drafts are still waiting"), ColorToken::text, TextStyle::headline, problems));
    problemLines_ = appTextLabel({}, ColorToken::text, TextStyle::callout, problems);
    problemLines_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problems->content().addWidget(problemLines_);
    problems_ = problems;
    column->addWidget(problems_);

    promptSlot_ = appTextColumn(coverage, 0);
    column->addWidget(promptSlot_);
    return coverage;
}

// Called once, by refreshDrafts(). One card serves the languages in turn, so its title, its rows
// and the spoken name of its close button are left for each refresh to set.
QWidget* AppTextScreen::makeDraftsCard() {
    auto* card = new Card(draftsSlot_);
    card->content().setSpacing(8);
    auto* header = new QHBoxLayout;
    draftsTitle_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), card);
    header->addWidget(draftsTitle_);
    header->addStretch(1);
    draftsClose_ =
        new SymbolButton(QStringLiteral("xmark.circle.fill"), ColorToken::faintText, 18, tr("Close"), card);
    // The button doesn't hide the card itself. It closes the language in the model, and
    // refreshDrafts() closes the card when no rows are left.
    connect(draftsClose_, &QAbstractButton::clicked, screen_, &AppTextScreenModel::closeLanguage);
    header->addWidget(draftsClose_);
    card->content().addLayout(header);
    draftList_ = new DraftList(card);
    connect(draftList_, &DraftList::discardConfirmed, this, [this](const std::string& language) {
        // The app may have changed while the question was open; its drafts are not discarded then.
        if (model_.selectedAppID() == app_.id) model_.appText().deleteStringDrafts(language);
    });
    card->content().addWidget(draftList_);
    return card;
}

QWidget* AppTextScreen::makeProjectChoice() {
    QWidget* choice = appTextColumn(this, 16);
    auto* card = new Card(choice);
    card->content().setSpacing(8);
    card->content().addWidget(
        appTextLabel(tr("Where's the app's Xcode project?"), ColorToken::text, TextStyle::headline, card));
    found_ = appTextLabel({}, ColorToken::secondaryText, TextStyle::body, card);
    card->content().addWidget(found_);
    useFound_ = new ActionButton(tr("Use this project"), ActionButton::Style::prominent, card);
    // The suggestion is read again at the press, so the newest one is used, and nothing happens if
    // it has gone since the button was shown.
    connect(useFound_, &QPushButton::clicked, this, [this] {
        if (model_.appText().suggestedProject())
            model_.appText().setStringCatalog(*model_.appText().suggestedProject());
    });
    card->content().addWidget(useFound_, 0, Qt::AlignLeft);
    chooseHint_ =
        appTextLabel(tr("Choose the .xcodeproj (or a single .xcstrings file). The app doesn't need a String "
                        "Catalog yet: Xcode reads the text from the code and makes the catalogs when you "
                        "write translations."),
                     ColorToken::secondaryText, TextStyle::body, card);
    card->content().addWidget(chooseHint_);
    card->content().addWidget(appTextLabel(tr("Lumo changes the project only when you press Write."),
                                           ColorToken::secondaryText, TextStyle::caption, card));
    choice->layout()->addWidget(card);
    choice->layout()->addWidget(new HowItWorks(
        {{QStringLiteral("doc.text.magnifyingglass"), tr("Lumo reads the text"),
          tr("Every string in the app, including the permission prompts in Info.plist.")},
         {QStringLiteral("character.bubble"), tr("Your agent translates"),
          tr("Each language gets its own words, with an English back-translation for every string.")},
         {QStringLiteral("checkmark.seal"), tr("You check and write"),
          tr("Read the English, approve, and Lumo writes the String Catalog into the project.")}},
        choice));
    return choice;
}

// Decides what shows from three facts: ready, loaded and error. Until ready, only the loading row
// stands under the header. Then a loaded project shows the coverage form, and neither project nor
// error shows the project choice. An error shows its card, above the form if a project is loaded
// and otherwise instead of the choice; the header's button is still there to choose again.
void AppTextScreen::refreshState() {
    const bool ready = model_.catalogReady();
    const bool loaded = model_.appText().catalog() != nullptr;
    sourceButton_->setVisible(ready);
    sourceButton_->setText(loaded ? tr("Change…") : tr("Choose Xcode project…"));
    loading_->setVisible(!ready);
    errorCard_->setVisible(ready && model_.appText().catalogError());
    errorText_->setText(QString::fromStdString(model_.appText().catalogError().value_or("")));
    const bool choosing = ready && !loaded && !model_.appText().catalogError();
    // Noted before the form is made, because coverage_ is set from then on and the last step needs
    // to know that the form is new.
    const bool coverageNew = ready && loaded && !coverage_;
    if (coverageNew) {
        coverage_ = makeCoverage();
        // The header, loading row and error card are items 0, 1 and 2, so the form goes in at 3,
        // straight below the error.
        body_->insertWidget(body_->indexOf(errorCard_) + 1, coverage_);
    }
    if (choosing && !choice_) {
        choice_ = makeProjectChoice();
        // The last item is the stretch, so count() - 1 is the place just before it: with four
        // items the choice goes in at 3.
        body_->insertWidget(body_->count() - 1, choice_);
    }
    // Once made, the two are hidden and shown again rather than built anew.
    if (coverage_) coverage_->setVisible(ready && loaded);
    if (choice_) choice_->setVisible(choosing);
    if (coverage_) refreshSource();
    if (choice_) refreshChoice();
    // An overview worked out before the form existed shows now.
    if (coverageNew) refreshOverview();
}

void AppTextScreen::refreshChoice() {
    const auto& suggested = model_.appText().suggestedProject();
    found_->setVisible(suggested.has_value());
    useFound_->setVisible(suggested.has_value());
    chooseHint_->setVisible(!suggested);
    if (suggested)
        found_->setText(
            tr("Found %1, which builds this app's bundle ID.").arg(appTextHomeRelative(*suggested)));
}

// Needs the coverage form. With no catalog the name and language keep their last text, which isn't
// seen because refreshState() has already hidden the form.
void AppTextScreen::refreshSource() {
    if (const auto& strings = model_.appText().catalog()) {
        sourceName_->setText(QFileInfo(QString::fromStdString(strings->path())).fileName());
        QString language =
            tr("source %1").arg(QString::fromStdString(PlaceNames::languageName(strings->sourceLanguage())));
        if (strings->isProjectExport()) language += tr(" · every catalog and Info.plist");
        sourceLanguage_->setText(language);
    }
    hardCoded_->setVisible(model_.appText().textHints().has_value());
    if (model_.appText().textHints()) hardCoded_->set(*model_.appText().textHints());
    workSize_->setVisible(model_.appText().workSize().has_value());
    if (model_.appText().workSize()) workSize_->set(*model_.appText().workSize());
    QStringList lines;
    // Each problem gives one line, such as "French · greeting: reason". The three values go in
    // through a single arg() call, which fills them together, so a key that itself contains %3
    // isn't filled with the problem's text.
    for (const AppTextWriteResult& problem : model_.appText().stringWriteProblems())
        lines << QStringLiteral("%1 · %2: %3")
                     .arg(QString::fromStdString(PlaceNames::languageName(problem.language)),
                          QString::fromStdString(problem.key),
                          QString::fromStdString(problem.problem.value_or("")));
    problemLines_->setText(lines.join(QLatin1Char('\n')));
    problems_->setVisible(!lines.isEmpty());
}

void AppTextScreen::refreshOverview() {
    const auto& overview = screen_->overview();
    if (!coverage_) return;
    statsSlot_->setVisible(overview.has_value());
    // The old figures leave at once; deleted later, as a signal of theirs may be on the stack.
    if (stats_) {
        stats_->hide();
        stats_->deleteLater();
    }
    stats_ = nullptr;
    if (overview) {
        stats_ = new StatGroup(overview->stats, statsSlot_);
        statsSlot_->layout()->addWidget(stats_);
    }
    // An overview with tiles shows them, and one without shows the note. With no overview both are
    // hidden, so the screen doesn't claim there are no languages before the answer is in.
    const bool rows = overview && !overview->tiles.empty();
    tilesArea_->setVisible(rows);
    noRows_->setVisible(overview && !rows);
    refreshTiles();
    refreshDrafts();

    const std::string text = overview ? overview->agentPrompt() : std::string();
    // An unchanged prompt keeps its widget. Nothing below this line runs then, so a refresh that
    // must happen each time belongs above it.
    if (text == promptText_) return;
    promptText_ = text;
    if (prompt_) {
        prompt_->hide();
        prompt_->deleteLater();
    }
    prompt_ = nullptr;
    if (!text.empty()) {
        prompt_ = new AgentPrompt(model_, text, promptSlot_);
        promptSlot_->layout()->addWidget(prompt_);
    }
}

// Brings the number of tiles in line with the overview, then refills them in place, so widgets are
// reused from one refresh to the next. Going from five languages to three deletes the last two and
// refills the first three; going from three to four adds one at the end.
void AppTextScreen::refreshTiles() {
    const auto& overview = screen_->overview();
    if (!coverage_) return;
    const size_t count = overview ? overview->tiles.size() : 0;
    while (tiles_.size() > count) {
        delete tiles_.back();
        tiles_.pop_back();
    }
    while (tiles_.size() < count) {
        auto* tile = new LanguageCoverageTile(tilesArea_);
        // The language is read from the tile at the press, because a reused tile can stand for
        // another language than the one it first showed.
        connect(tile, &QAbstractButton::clicked, this,
                [this, tile] { screen_->toggleLanguage(tile->tile().language); });
        tilesGrid_->addWidget(tile);
        tiles_.push_back(tile);
    }
    // With no overview count is 0, so the empty optional isn't read. With no language open the
    // comparison is false for each tile.
    for (size_t i = 0; i < count; ++i) {
        tiles_[i]->set(overview->tiles[i], screen_->openLanguage() == overview->tiles[i].language);
        // Named for the pictures, which open a language by pressing its tile.
        tiles_[i]->setObjectName(QStringLiteral("languageTile-") +
                                 QString::fromStdString(overview->tiles[i].language));
    }
}

// The rows decide whether the card is open, and draftsOpen_ remembers the last answer, so opening
// and closing can be told from a change of content. Going from no rows to four opens the card,
// four to two moves its height, and two to none closes it.
void AppTextScreen::refreshDrafts() {
    const auto& rows = screen_->openRows();
    const bool shown = !rows.empty();
    // An empty list doesn't build a card, but once a card exists the empty list must get past here
    // to close it.
    if (!coverage_ || (!shown && !draftsCard_)) return;
    if (!draftsCard_) {
        draftsCard_ = makeDraftsCard();
        // The card opens and closes its room with the screen's spring, rising in as it comes.
        draftsBox_ = new ExpandBox(draftsCard_, draftsSlot_);
        draftsBox_->setContentRises(true);
        draftsSlot_->layout()->addWidget(draftsBox_);
    }
    const bool appearing = shown && !draftsOpen_;
    const bool leaving = !shown && draftsOpen_;
    draftsOpen_ = shown;
    if (shown) {
        // Relies on the screen model having an open language whenever it has rows.
        const std::string& language = *screen_->openLanguage();
        draftsTitle_->setText(tr("%1: %2 to check")
                                  .arg(QString::fromStdString(PlaceNames::languageName(language)))
                                  .arg(rows.size()));
        draftList_->setDrafts(language, rows);
        draftsClose_->setAccessibleName(
            tr("Close the %1 drafts").arg(QString::fromStdString(PlaceNames::languageName(language))));
    }
    // A card still closing is taken back where it stands; a closing card keeps its last drafts.
    // Another language's drafts move the open card to their height with the same spring.
    if (appearing || leaving)
        draftsBox_->setOpen(shown, isVisible());
    else if (shown)
        draftsBox_->animateToContent();
}

QFileDialog* AppTextScreen::chooser() const {
    return chooser_;
}

// open() returns at once, so the choice comes later through accepted(). A press while chooser_ is
// set does nothing, which keeps a second dialog from opening over the first.
void AppTextScreen::chooseSource() {
    if (chooser_) return;
    auto* chooser = new ProjectChooser(this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QDialog::accepted, this, [this, chooser] {
        // The choice belongs to the app this screen shows; another selected meanwhile keeps its own.
        if (!chooser->chosen().isEmpty() && model_.selectedAppID() == app_.id)
            model_.appText().setStringCatalog(chooser->chosen().toStdString());
    });
    chooser_ = chooser;
    chooser->open();
}

} // namespace lumo
