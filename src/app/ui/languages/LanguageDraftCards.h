#pragma once

class QWidget;

namespace lumo {

class AppModel;
class LanguageDraftCard;
struct Proposal;
struct TrackedApp;

// The languages step's and the country plan's cards of the app's language drafts, handed what the
// model knows of each draft: its reviews and whether the main listing moved on since. A rejection
// goes to the model, and while the app's upload sends its drafts the card takes no decision.
struct LanguageDraftCards {
    LanguageDraftCards() = delete;

    static LanguageDraftCard* make(AppModel& model, const TrackedApp& app, const Proposal& draft,
                                   QWidget* parent = nullptr);
};

} // namespace lumo
