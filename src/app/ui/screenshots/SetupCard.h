#pragma once

#include "app/ui/components/Surfaces.h"

#include <vector>

class QAction;
class QVBoxLayout;

namespace lumo {

class ActionButton;
class Disclosure;
class Pill;
class PresetPill;
class ScreenshotsScreenModel;
class SetsGrid;
class ThemedLabel;

// The screenshot set-up: the devices and the style the renderer draws, summed up with the folder
// check in one line; open, the sets report of the folder and the sizes each device needs.
class SetupCard : public Card {
    Q_OBJECT
public:
    explicit SetupCard(ScreenshotsScreenModel& screen, QWidget* parent = nullptr);

    Disclosure& disclosure() { return *disclosure_; }
    // Made when the card first opens.
    ActionButton* checkButton() { return check_; }
    // Follows a change of the choices, the listing or the folder check.
    void refresh();

private:
    void makeBody(QWidget& body);
    QWidget* deviceRow(QWidget* parent);
    QWidget* styleCard(QWidget* parent);
    QWidget* setsCard(QWidget* parent);
    void refreshBody();

    ScreenshotsScreenModel& screen_;
    Disclosure* disclosure_;
    ThemedLabel* summary_;
    Pill* pill_;
    // The open part's, null until it is made.
    std::vector<PresetPill*> devicePills_;
    std::vector<QAction*> deviceActions_; // the "More" menu's devices
    ThemedLabel* styleDescription_ = nullptr;
    std::vector<QWidget*> templateButtons_;
    ThemedLabel* setsHeader_ = nullptr;
    ActionButton* check_ = nullptr;
    SetsGrid* setsGrid_ = nullptr;
    QVBoxLayout* problems_ = nullptr;
    QVBoxLayout* sizes_ = nullptr;
};

} // namespace lumo
