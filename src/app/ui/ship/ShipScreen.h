#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

#include <cstdint>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace lumo {

class ActionButton;
class ApprovedDraftRows;
class AppModel;
class BuildCard;
class NewVersionCard;
class SavedPlanRows;
class ShipReadinessList;
class UploadSendsBlock;
class WrappedLines;

// The ship step: a preview of the one upload of everything approved, with what blocks or changes
// it. It sends nothing; the footer's Upload button sends the plan shown here.
class ShipScreen : public FilledArea {
    Q_OBJECT
public:
    ShipScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

private:
    void refresh();
    void showPlan();
    void showUploadProgress();
    void showSavedPlans();
    void showDrafts();
    void showLockedPurchases();
    void addPlanBlock(QVBoxLayout& body);
    void exportForFastlane();
    QVBoxLayout* slot(QVBoxLayout& body);

    AppModel& model_;
    TrackedApp app_;
    ScreenHeader* header_;
    ActionButton* export_;
    QVBoxLayout* summary_;
    QVBoxLayout* stopped_;
    QVBoxLayout* locked_;
    NewVersionCard* newVersion_;
    // Whether the last refresh showed it: the version field is filled only as it comes on screen.
    bool versionCardShown_ = false;
    BuildCard* build_;
    QWidget* planLoading_;
    Card* blockers_;
    WrappedLines* blockerLines_;
    Card* warnings_;
    WrappedLines* warningLines_;
    Card* sendsCard_;
    UploadSendsBlock* sends_;
    SavedPlanRows* savedPlanRows_;
    QWidget* shots_;
    QWidget* buildNote_;
    // What the plan block last showed: the kept plans' run and whether the listing was loading.
    std::optional<std::pair<uint64_t, bool>> shownPlan_;
    QVBoxLayout* drafts_;
    ShipReadinessList* readiness_ = nullptr;
    ApprovedDraftRows* draftRows_;
};

} // namespace lumo
