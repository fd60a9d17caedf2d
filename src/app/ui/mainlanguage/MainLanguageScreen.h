#pragma once

#include "app/model/mainlanguage/MainLanguageTexts.h"
#include "app/ui/components/Surfaces.h"
#include "store/ListingText.h"
#include "store/Proposal.h"
#include "store/Review.h"
#include "store/TrackedApp.h"

#include <QPointer>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace lumo {

class AppModel;
class EditDraftSheet;
class LinkButton;
class Pill;
class ScreenHeader;
class WordPlanBoard;

// The main-language step: the live listing against the agent's proposal word by word, why the agent
// chose its words, and the ranks of the listing's words in the home country.
class MainLanguageScreen : public FilledArea {
    Q_OBJECT
public:
    MainLanguageScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    // Null without an open draft.
    LinkButton* editLink() const { return edit_; }
    LinkButton* rejectLink() const { return reject_; }
    EditDraftSheet* editSheet() const;
    void openEditor();

private:
    void refresh();
    void holdDecisions();
    void focusRejected();
    void makeBelowTheFold();
    void refreshBelowTheFold(const Proposal* proposal, const std::optional<ListingText>& current);
    void replaceSection(QWidget*& section, QWidget* made, int index);
    static void replaceSectionIn(QVBoxLayout& column, QWidget*& section, QWidget* made, int index);
    QWidget* makeWhyCard(const Proposal& proposal);

    AppModel& model_;
    TrackedApp app_;
    QVBoxLayout* column_;
    ScreenHeader* header_;
    QWidget* error_ = nullptr;
    QWidget* diff_ = nullptr;
    QWidget* why_ = nullptr;
    QWidget* below_;
    QVBoxLayout* belowColumn_;
    WordPlanBoard* plan_ = nullptr; // null until the parts below the fold are made
    QWidget* chips_ = nullptr;
    QWidget* task_ = nullptr;
    std::optional<bool> taskShown_;
    LinkButton* edit_ = nullptr;
    LinkButton* reject_ = nullptr;
    // The draft's status, "Approved" or who it is from; null without a draft.
    Pill* status_ = nullptr;
    std::optional<Proposal> shown_;
    struct DiffShown {
        std::optional<ListingText> now;
        std::optional<ListingText> proposed;
        MainLanguageTexts::LiveListing live = MainLanguageTexts::LiveListing::read;
        bool operator==(const DiffShown&) const = default;
    };
    std::optional<DiffShown> diffShown_;
    std::optional<std::optional<std::string>> errorShown_;
    std::optional<std::vector<Review>> whyShown_;
    QPointer<EditDraftSheet> sheet_;
};

} // namespace lumo
