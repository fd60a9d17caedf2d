#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

#include <string>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace lumo {

class AppModel;
class ActionButton;
class PresetPill;
class Spinner;
class ThemedLabel;

// Apple Ads' search terms around one word, with Apple's popularity, each trackable in the app's
// countries. Shown only while Apple Ads is connected.
class AppleIdeasCard : public Card {
    Q_OBJECT
public:
    AppleIdeasCard(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    // Shows the model's ideas for the card's word; called on every change of them.
    void refresh(const TrackedApp& app);
    void search(const std::string& word);
    const std::string& seed() const { return seed_; }
    QLineEdit& wordField() { return *typed_; }

private:
    void refreshSeeds();
    void refreshResults();
    QWidget* ideaRow(const std::string& text, int64_t popularity, QWidget* parent);

    AppModel& model_;
    TrackedApp app_;
    std::string seed_;
    std::string seedsKey_;
    QWidget* seeds_;
    std::vector<std::string> seedTerms_; // the terms of the pills on show, in order
    std::vector<PresetPill*> seedPills_;
    QLineEdit* typed_;
    ActionButton* show_;
    Spinner* spinner_;
    ThemedLabel* error_;
    QWidget* results_ = nullptr;
};

} // namespace lumo
