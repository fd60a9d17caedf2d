#pragma once

#include "apptext/AppTextHints.h"

#include <QWidget>

namespace lumo {

class ActionButton;
class AppModel;
class Disclosure;
class HintExampleList;
class ThemedLabel;

// What the source check found of text that skips translation: a summary, a brief to copy for a
// coding agent, and the texts still open (each can be kept in English) and those kept on purpose.
class HardCodedText : public QWidget {
    Q_OBJECT
public:
    HardCodedText(AppModel& model, QWidget* parent = nullptr);
    // Shows the scan against the model's kept texts; call again when either changes.
    void set(const AppTextHints::Check& hints);

    ThemedLabel& summary() { return *summary_; }
    ActionButton& copyButton() { return *copy_; }
    Disclosure& openGroup() { return *open_; }
    Disclosure& keptGroup() { return *kept_; }

private:
    void copyBrief();

    AppModel& model_;
    AppTextHints::Check hints_;
    ThemedLabel* summary_;
    QWidget* copyRow_;
    ActionButton* copy_;
    HintExampleList* openList_;
    HintExampleList* keptList_;
    Disclosure* open_;
    Disclosure* kept_;
};

} // namespace lumo
