#pragma once

#include "app/ui/components/Surfaces.h"
#include "asc/ASCContext.h"
#include "asc/ASCListing.h"
#include "store/KeywordStatus.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"
#include "store/Review.h"
#include "store/TrackedApp.h"

#include <QPointer>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class QVariantAnimation;

namespace lumo {

class AppModel;
class AppleIdeasCard;
class BoardSummary;
class CountryPicker;
class ExpandBox;
class KeywordDetail;
class PurchaseSection;
class ReachCard;
class CountryPresets;
class KeywordBoardView;

// The languages step: every search idea the app tracks against every country it is in, and the
// request that gets the other languages drafted.
class LanguagesScreen : public FilledArea {
    Q_OBJECT
public:
    LanguagesScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    KeywordBoardView& board() { return *board_; }
    CountryPresets& presets() { return *presets_; }
    // The open country picker; null while closed.
    CountryPicker* picker() const;
    void openPicker();
    BoardSummary& summary() { return *summary_; }
    // The right-hand card, which holds the summary or a keyword's detail, and the box in it whose
    // height follows the child it holds.
    QWidget& sideCard();
    ExpandBox& sideBox() { return *sideBox_; }
    ReachCard& reach() { return *reach_; }
    // The open keyword's detail; null while the summary shows.
    KeywordDetail* detail() const;
    // Both go through the board's selection, so its ring and the detail always agree.
    void showDetail(const KeywordStatus& status);
    void closeDetail();
    // Opens a state the step shows only on request: "detail" (the first checked keyword's),
    // "topApps" (that keyword's top apps) or "picker" (the countries). False when it could not open.
    bool openState(std::string_view state);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void presentDetail(const KeywordStatus& status);
    void dismissDetail();
    // Returns the fade, or null when the child went at once.
    QVariantAnimation* leaveSide(QWidget& child);
    // The open detail leaves, and goes once it has faded.
    void retireDetail();
    void showLowerParts();
    void refreshDrafts();
    // What became of the draft whose card holds the `focused` widget, when it is not among those shown `now`.
    static QString rejectedDraft(const QWidget* focused, const std::vector<Proposal>& now);
    // Gives the focus to the first Tab stop inside `container`.
    static void focusFirstStop(QWidget& container);
    void refreshReach();
    void refreshPurchases();
    void refreshIdeas();

    AppModel& model_;
    TrackedApp app_;
    CountryPresets* presets_;
    QPointer<CountryPicker> picker_;
    KeywordBoardView* board_;
    Card* side_;
    ExpandBox* sideBox_;
    QVBoxLayout* sideColumn_;
    BoardSummary* summary_;
    QPointer<KeywordDetail> detail_;
    QVBoxLayout* draftsArea_;
    QWidget* drafts_ = nullptr;
    struct DraftsShown {
        std::vector<Proposal> drafts;
        std::vector<Review> reviews;
        std::optional<std::vector<ListingText>> listing; // its languages
        std::vector<Proposal> proposals;
        std::string request;
        bool operator==(const DraftsShown&) const = default;
    };
    DraftsShown shownDrafts_;
    ReachCard* reach_;
    std::optional<std::set<std::string>> reachKey_;
    QVBoxLayout* ideasArea_;
    QPointer<AppleIdeasCard> ideas_;
    PurchaseSection* purchases_;
    bool lowerPartsShown_ = false;
    struct PurchasesShown {
        std::optional<ASCContext> context;
        std::vector<PurchaseDraft> drafts;
        std::vector<Review> reviews;
        std::optional<std::vector<ListingText>> listing; // its languages
        std::vector<Proposal> proposals;
        bool operator==(const PurchasesShown&) const = default;
    };
    std::optional<PurchasesShown> purchasesShown_;
};

} // namespace lumo
