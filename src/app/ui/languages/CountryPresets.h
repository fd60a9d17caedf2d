#pragma once

#include "store/TrackedApp.h"

#include <QWidget>
#include <string>
#include <vector>

namespace lumo {

class PresetPill;

// The one-click country groups of the languages step's header (a click asks for the group's
// countries with `countriesChosen`), and "Choose…" for the picker.
class CountryPresets : public QWidget {
    Q_OBJECT
public:
    explicit CountryPresets(QWidget* parent = nullptr);

    // Shows which group the app's countries are now.
    void showCountries(const TrackedApp& app);
    const std::vector<PresetPill*>& presets() const { return presets_; }
    PresetPill& chooser() { return *choose_; }

Q_SIGNALS:
    void chooseRequested();
    void countriesChosen(const std::vector<std::string>& countries);

private:
    std::vector<PresetPill*> presets_;
    PresetPill* choose_;
};

} // namespace lumo
