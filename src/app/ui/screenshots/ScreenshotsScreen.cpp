/*
 * Lays out the screenshots step as a column of cards over one shared ScreenshotsScreenModel, and
 * routes changes to them. Cards get the model by reference and write choices to it; its changed
 * signal names a part, and the screen refreshes just the cards that depend on that part. Listing
 * and proposal changes in the AppModel take a second route to the set-up and words cards. Opening
 * the folder and importing captures also start here, and a saved import comes back as a reload of
 * the model.
 */
#include "app/ui/screenshots/ScreenshotsScreen.h"

#include "app/model/AppModel.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/SelectableCutText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/desktop/DesktopActions.h"
#include "app/ui/screenshots/CompareShots.h"
#include "app/ui/screenshots/GalleryCard.h"
#include "app/ui/screenshots/SetupCard.h"
#include "app/ui/screenshots/SourceCaptureImport.h"
#include "app/ui/screenshots/StepsPanel.h"
#include "app/ui/screenshots/WordsCard.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The text skips tr(), so the agent gets the same English wording whatever the interface language.
// The app's name is put in when the screen is built.
std::string screenshotsPromptText(const TrackedApp& app) {
    return "Make App Store screenshots for " + app.name +
           " with Vantor Lumo. Call screenshot_flow and do its steps in order: capture the app in every "
           "language, "
           "file_captures, then design with screenshot_brief and screenshot_text_space in your own style, "
           "and run "
           "review_screenshots until every image passes. Call screenshot_flow again after each step.";
}

} // namespace

// The screen model is created before the body because the cards take it by reference. It is a
// child of this widget and is freed with it, while the AppModel is only referenced and must
// outlive the screen.
ScreenshotsScreen::ScreenshotsScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model),
      screen_(new ScreenshotsScreenModel(model, app, this)) {
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(16);
    body->addWidget(
        new ScreenHeader(tr("Screenshots"),
                         tr("Your agent writes the headlines in each language and draws the set with "
                            "Lumo's renderer, or designs its own. Lumo checks every image against "
                            "Apple's rules."),
                         nullptr, this));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    importButton_ =
        new ActionButton(tr("Add source captures and titles…"), ActionButton::Style::bordered, this);
    importButton_->setObjectName(QStringLiteral("screenshotsImport"));
    connect(importButton_, &QPushButton::clicked, this, [this] { openImport(); });
    actions->addWidget(importButton_);
    auto* show = new LinkButton(tr("Show folder"), this);
    // The click only asks the model; the path comes back through folderReady, and the connection
    // further down opens it on the desktop.
    connect(show, &QPushButton::clicked, screen_, &ScreenshotsScreenModel::openFolder);
    actions->addWidget(show);
    // Starts empty; the path is filled in at the end of the constructor and again when the choices
    // or the report change.
    folder_ = new SelectableCutText({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    // The folder's own name is at the end of the path: keep both ends. A copy takes the whole path.
    folder_->setCut(1, Qt::ElideMiddle);
    // The stretch gives the path all the width the two buttons leave, so it is cut only when that
    // runs out.
    actions->addWidget(folder_, 1);
    body->addLayout(actions);

    // The steps panel is placed inside a Card made here, whereas GalleryCard is a Card itself and
    // goes straight into the column.
    auto* stepsCard = new Card(this);
    steps_ = new StepsPanel(*screen_, stepsCard);
    stepsCard->content().addWidget(steps_);
    body->addWidget(stepsCard);
    // Uses the same shared image loader as the gallery's thumbnails.
    compare_ = new CompareShots(model, *screen_, ImageLoader::shared(), this);
    compare_->setObjectName(QStringLiteral("screenshotsCompetitors"));
    body->addWidget(compare_);
    words_ = new WordsCard(*screen_, this);
    words_->setObjectName(QStringLiteral("screenshotsWords"));
    body->addWidget(words_);
    gallery_ = new GalleryCard(*screen_, this);
    gallery_->setObjectName(QStringLiteral("screenshotsGallery"));
    body->addWidget(gallery_);
    setup_ = new SetupCard(*screen_, this);
    setup_->setObjectName(QStringLiteral("screenshotsSetup"));
    body->addWidget(setup_);
    body->addWidget(new AgentPrompt(model, screenshotsPromptText(app), this));
    body->addStretch(1);

    connect(screen_, &ScreenshotsScreenModel::folderReady, this,
            [](const QString& path) { DesktopActions::openURL(QUrl::fromLocalFile(path)); });
    // The tests are separate, not an else chain, because one part can concern several cards: a
    // change of choices refreshes the gallery, the folder path and the set-up card. A new card
    // that reads the model needs its own line here.
    connect(screen_, &ScreenshotsScreenModel::changed, this, [this](ScreenshotsScreenModel::Part part) {
        using Part = ScreenshotsScreenModel::Part;
        if (part == Part::flow) steps_->refresh();
        if (part == Part::words) words_->refresh();
        if (part == Part::gallery || part == Part::choices) gallery_->refresh();
        if (part == Part::choices || part == Part::report) {
            folder_->setWholeText(QString::fromStdString(screen_->brief().folder));
            setup_->refresh();
        }
    });
    // Passing this as the context ends the connection with the screen, which matters because the
    // AppModel can live longer and would otherwise call into freed cards.
    connect(&model, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::listing || field == AppModel::Field::proposals) {
            setup_->refresh();
            words_->refresh();
        }
    });
    // The changed signal has not reached this screen yet, so the first path is set by hand.
    folder_->setWholeText(QString::fromStdString(screen_->brief().folder));
}

// Each call makes a new sheet with the model's current app and device ids. The saved signal is
// connected before the sheet is presented, so no save can be missed. The returned reference is
// good only while the sheet exists.
SourceCaptureImport& ScreenshotsScreen::openImport() {
    auto* sheet = new SourceCaptureImport(*this, model_, screen_->app(), screen_->deviceIDs());
    sheet->setObjectName(QStringLiteral("screenshotsImportSheet"));
    connect(sheet, &SourceCaptureImport::saved, screen_, &ScreenshotsScreenModel::reload);
    sheet->present();
    return *sheet;
}

} // namespace lumo
