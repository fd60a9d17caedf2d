#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

#include <string>

namespace lumo {

class AppModel;
class KeywordBoardView;

// The languages step: every search idea the app tracks against every country it is in, and the
// request that gets the other languages drafted.
class LanguagesScreen : public FilledArea {
    Q_OBJECT
public:
    LanguagesScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    KeywordBoardView& board() { return *board_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshDrafts();

    AppModel& model_;
    TrackedApp app_;
    KeywordBoardView* board_;
    QWidget* side_;
    QVBoxLayout* draftsArea_;
    QWidget* drafts_ = nullptr;
    std::string shownRequest_;
};

} // namespace lumo
