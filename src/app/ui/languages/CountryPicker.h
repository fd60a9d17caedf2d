#pragma once

#include "app/model/languages/CountryChoice.h"
#include "app/ui/components/Sheet.h"
#include "store/TrackedApp.h"

#include <set>
#include <string>
#include <vector>

class QLineEdit;
class QTreeWidget;

namespace lumo {

class ActionButton;
class AppModel;
class ThemedLabel;

// The sheet in which the owner ticks the app's countries one by one; "Save" stores them in the
// catalog's order and closes once the app is read again.
class CountryPicker : public Sheet {
    Q_OBJECT
public:
    CountryPicker(AppModel& model, const TrackedApp& app, QWidget& window);

    QLineEdit& search() { return *search_; }
    QTreeWidget& list() { return *list_; }
    ActionButton& saveButton() { return *save_; }
    const std::set<std::string>& chosen() const { return chosen_; }
    // Ticks or unticks a listed country, as a click on its box does.
    void setTicked(const std::string& country, bool ticked);

private:
    // Item colours are fixed values, so they are set again when the appearance changes.
    void colourLanguages();
    void filter();
    void countChanged();
    void save();

    AppModel& model_;
    std::vector<CountryChoice::PickerRow> rows_;
    std::set<std::string> chosen_;
    QLineEdit* search_;
    QTreeWidget* list_;
    ThemedLabel* count_;
    ActionButton* save_;
};

} // namespace lumo
