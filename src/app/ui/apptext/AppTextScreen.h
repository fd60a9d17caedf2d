#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

#include <QPointer>
#include <string>
#include <vector>

class QAbstractButton;
class QFileDialog;
class QVBoxLayout;

namespace lumo {

class ActionButton;
class AdaptiveGrid;
class AgentPrompt;
class AppModel;
class AppTextScreenModel;
class DraftList;
class ExpandBox;
class HardCodedText;
class LanguageCoverageTile;
class StatGroup;
class WorkSizeCard;

// The app text step: how far the app's own strings are translated per language, the drafts agents
// wrote for one language, what the last write left behind, and the task to hand an agent. Without a
// strings source it asks for the Xcode project.
class AppTextScreen : public FilledArea {
    Q_OBJECT
public:
    AppTextScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    AppTextScreenModel& screenModel() { return *screen_; }
    ActionButton& sourceButton() { return *sourceButton_; }
    QWidget& loadingRow() { return *loading_; }
    QWidget& errorCard() { return *errorCard_; }
    // Each none until first shown; the drafts card also until a language is first opened.
    QWidget* coverage() { return coverage_; }
    QWidget* projectChoice() { return choice_; }
    QWidget* draftsCard() { return draftsCard_; }
    DraftList* draftList() { return draftList_; }
    const std::vector<LanguageCoverageTile*>& tiles() const { return tiles_; }
    QWidget* noLanguages() { return noRows_; }
    HardCodedText* hardCodedText() { return hardCoded_; }
    // None while no language needs an agent.
    AgentPrompt* agentPrompt() const { return prompt_; }
    // The open file chooser for the strings source, if any.
    QFileDialog* chooser() const;

private:
    QWidget* makeCoverage();
    QWidget* makeProjectChoice();
    QWidget* makeDraftsCard();
    void refreshState();
    void refreshSource();
    void refreshChoice();
    void refreshOverview();
    void refreshTiles();
    void refreshDrafts();
    void chooseSource();

    AppModel& model_;
    TrackedApp app_;
    AppTextScreenModel* screen_;
    QVBoxLayout* body_ = nullptr;
    ActionButton* sourceButton_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* errorCard_ = nullptr;
    ThemedLabel* errorText_ = nullptr;
    QWidget* coverage_ = nullptr;
    QWidget* choice_ = nullptr;
    // The coverage form.
    QWidget* statsSlot_ = nullptr;
    StatGroup* stats_ = nullptr;
    ThemedLabel* sourceName_ = nullptr;
    ThemedLabel* sourceLanguage_ = nullptr;
    HardCodedText* hardCoded_ = nullptr;
    WorkSizeCard* workSize_ = nullptr;
    QWidget* tilesArea_ = nullptr;
    AdaptiveGrid* tilesGrid_ = nullptr;
    std::vector<LanguageCoverageTile*> tiles_;
    ThemedLabel* noRows_ = nullptr;
    QWidget* draftsSlot_ = nullptr;
    QWidget* draftsCard_ = nullptr;
    ExpandBox* draftsBox_ = nullptr;
    ThemedLabel* draftsTitle_ = nullptr;
    QAbstractButton* draftsClose_ = nullptr; // named by the language whose drafts it closes
    // Open, or rising in; false as soon as it starts to fade out.
    bool draftsOpen_ = false;
    DraftList* draftList_ = nullptr;
    QWidget* problems_ = nullptr;
    ThemedLabel* problemLines_ = nullptr;
    QWidget* promptSlot_ = nullptr;
    AgentPrompt* prompt_ = nullptr;
    std::string promptText_;
    // The project choice.
    ThemedLabel* found_ = nullptr;
    ActionButton* useFound_ = nullptr;
    ThemedLabel* chooseHint_ = nullptr;
    QPointer<QFileDialog> chooser_;
};

} // namespace lumo
