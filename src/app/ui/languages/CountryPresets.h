#pragma once

#include "store/TrackedApp.h"

#include <QWidget>
#include <vector>

namespace lumo {

class AppModel;
class PresetPill;

// The one-click country groups of the languages step's header, and "Choose…" for the picker.
class CountryPresets : public QWidget {
    Q_OBJECT
public:
    CountryPresets(AppModel& model, QWidget* parent = nullptr);

    // Shows which group the app's countries are now.
    void showCountries(const TrackedApp& app);
    const std::vector<PresetPill*>& presets() const { return presets_; }
    PresetPill& chooser() { return *choose_; }

Q_SIGNALS:
    void chooseRequested();

private:
    AppModel& model_;
    std::vector<PresetPill*> presets_;
    PresetPill* choose_;
};

} // namespace lumo
