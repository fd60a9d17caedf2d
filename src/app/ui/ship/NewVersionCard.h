#pragma once

#include "app/ui/components/Surfaces.h"

class QLineEdit;

namespace lumo {

class ActionButton;
class AppModel;
class CardLabel;
class ThemedLabel;
struct ASCListing;

// Shown when App Store Connect holds no version that can be edited: why, and the next version to
// create, or the pending version that has to go first.
class NewVersionCard : public Card {
    Q_OBJECT
public:
    explicit NewVersionCard(AppModel& model, QWidget* parent = nullptr);
    // Shows the listing as last read. An empty field is filled with the next version only when the
    // card is `appearing`; a version number the owner typed is kept.
    void showListing(const ASCListing& listing, bool appearing);
    CardLabel& label() { return *label_; }
    QLineEdit& versionField() { return *field_; }
    ActionButton& createButton() { return *create_; }

private:
    void follow();
    void confirm();

    AppModel& model_;
    CardLabel* label_;
    ThemedLabel* text_;
    QWidget* createRow_;
    QLineEdit* field_;
    ActionButton* create_;
};

} // namespace lumo
