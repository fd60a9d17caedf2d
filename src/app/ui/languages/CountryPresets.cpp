/*
 * Offers a row of pills, one for each catalog region and a last one that asks for the picker.
 * Clicks only emit signals; which region pills are on is set by showCountries from the app's
 * countries.
 */
#include "app/ui/languages/CountryPresets.h"

#include "app/model/languages/CountryChoice.h"
#include "app/ui/components/PresetPill.h"
#include "store/Catalog.h"

#include <QHBoxLayout>

namespace lumo {

CountryPresets::CountryPresets(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const Catalog::Region& region : Catalog::regions()) {
        auto* pill = new PresetPill(QString::fromStdString(region.title), false, this);
        // Each handler holds its own copy of the region's country codes.
        connect(pill, &QAbstractButton::clicked, this,
                [this, countries = region.countries] { Q_EMIT countriesChosen(countries); });
        row->addWidget(pill);
        presets_.push_back(pill);
    }
    choose_ = new PresetPill(tr("Choose…"), false, this);
    connect(choose_, &QAbstractButton::clicked, this, &CountryPresets::chooseRequested);
    row->addWidget(choose_);
}

void CountryPresets::showCountries(const TrackedApp& app) {
    // Pills and regions are matched by index, which holds because the constructor added the pills
    // in this same order. The picker's pill is not in presets_, so it is left alone.
    const auto& regions = Catalog::regions();
    for (std::size_t index = 0; index < regions.size(); ++index)
        presets_[index]->setOn(CountryChoice::presetOn(app.countries, regions[index].countries), true);
}

} // namespace lumo
