#pragma once

#include "app/ui/components/Surfaces.h"

class QPushButton;

namespace lumo {

class AppModel;
struct ListingText;
struct Proposal;

// An approved listing draft waiting for the upload: its language, the fields it changes against
// the live listing, and a way to take it back out of the upload.
class ApprovedDraftCard : public Card {
    Q_OBJECT
public:
    // `live` is the language as App Store Connect has it; none for a new language.
    ApprovedDraftCard(AppModel& model, const Proposal& proposal, const ListingText* live,
                      QWidget* parent = nullptr);
    QPushButton& moveBack() { return *moveBack_; }

private:
    void addChangedFields(const ListingText* live, const ListingText& draft);

    QPushButton* moveBack_;
};

} // namespace lumo
