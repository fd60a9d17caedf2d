#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

namespace lumo {

class AppModel;
class ActionButton;
class CompareShots;
class GalleryCard;
class ScreenshotsScreenModel;
class SetupCard;
class SourceCaptureImport;
class StepsPanel;
class SelectableCutText;
class ThemedLabel;
class WordsCard;

// The screenshots step: where the workflow stands, the agreed words, the owner's set-up and the
// folder check, and the task to hand an agent.
class ScreenshotsScreen : public FilledArea {
    Q_OBJECT
public:
    ScreenshotsScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    ScreenshotsScreenModel& screenModel() { return *screen_; }
    SetupCard& setupCard() { return *setup_; }
    StepsPanel& stepsPanel() { return *steps_; }
    WordsCard& wordsCard() { return *words_; }
    GalleryCard& galleryCard() { return *gallery_; }
    CompareShots& compareCard() { return *compare_; }
    ActionButton& importButton() { return *importButton_; }
    // Opens the source capture sheet over the window; saving it reloads the step.
    SourceCaptureImport& openImport();

private:
    AppModel& model_;
    ScreenshotsScreenModel* screen_;
    ActionButton* importButton_;
    SelectableCutText* folder_;
    StepsPanel* steps_;
    CompareShots* compare_;
    WordsCard* words_;
    GalleryCard* gallery_;
    SetupCard* setup_;
};

} // namespace lumo
