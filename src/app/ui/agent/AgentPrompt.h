#pragma once

#include "app/ui/components/Surfaces.h"

#include <string>

class QPushButton;

namespace lumo {

class AppModel;
class ActionButton;

// "Ask your agent": a ready-made task the owner copies to an agent of their own or runs here with
// the window's agent runner. The screen composes the text; the card never changes it.
class AgentPrompt : public AgentCard {
    Q_OBJECT
public:
    AgentPrompt(AppModel& model, std::string text, QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    ActionButton& copyButton() { return *copy_; }
    ActionButton* runButton() { return run_; }
    ActionButton* viewButton() { return view_; }

private:
    void copyText();
    void runText();
    void refresh();

    AppModel& model_;
    std::string text_;
    std::string appID_; // the selected app's, empty when none
    ActionButton* copy_;
    ActionButton* run_ = nullptr;
    ActionButton* view_ = nullptr;
};

} // namespace lumo
