/*
 * Compares the app's screenshots with those of its rivals in one country. input() gathers what the
 * models hold, refresh() requests a load if one is needed and makes a CompareShotsView from that
 * input and state_, and showView() puts the result into the widgets. Controls change state_ and
 * call refresh(), so the view is made anew from the full state each time. The size slider is the
 * exception: its height goes straight to the settings and the sections.
 */
#include "app/ui/screenshots/CompareShots.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/screenshots/CompareShotsSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace lumo {

namespace {

constexpr int compareMinimumHeight = 220;
constexpr int compareMaximumHeight = 560;
constexpr int compareDefaultHeight = 340;

// The stored tile height, within the slider's range; anything unreadable is the default.
int compareStoredHeight(QSettings& defaults) {
    bool number = false;
    // `number` stays false when the setting is missing or is not a number.
    const double stored = defaults.value(CompareShots::heightKey).toDouble(&number);
    // NaN and infinity have to be turned away before the cast, since converting them to int is
    // undefined. A finite value is cut to whole points and clamped, so 900 gives 560 and 100 gives
    // 220.
    if (!number || !std::isfinite(stored)) return compareDefaultHeight;
    return std::clamp(static_cast<int>(stored), compareMinimumHeight, compareMaximumHeight);
}

// The device's place in sections_ and in showView()'s inView. Both arrays hold two entries and
// must be indexed through this function to stay in step.
std::size_t compareIndex(CompareShotsView::Device device) {
    return device == CompareShotsView::Device::iPhone ? 0 : 1;
}

} // namespace

CompareShots::CompareShots(AppModel& model, ScreenshotsScreenModel& screen, ImageLoader& loader,
                           QWidget* parent)
    : Card(parent), model_(model), screen_(screen) {
    content().setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new ThemedLabel(tr("You vs your competitors"), ColorToken::text,
                                      Theme::font(TextStyle::headline), this));
    subtitle_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    subtitle_->setWordWrap(true);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    countries_ = new QComboBox(this);
    countries_->setFixedWidth(170);
    // No label on screen; a screen reader hears what it picks.
    Accessibility::namePicker(*countries_, tr("Country"));
    // activated comes from a pick by the user, not from setting the index in code, so refilling
    // the menu does not count as picking a country. The item's data carries the code, its text the
    // name.
    connect(countries_, &QComboBox::activated, this,
            [this](int index) { pickCountry(countries_->itemData(index).toString().toStdString()); });
    header->addWidget(countries_, 0, Qt::AlignTop);
    header->addWidget(new SymbolView(QStringLiteral("photo"), ColorToken::secondaryText, 13, this), 0,
                      Qt::AlignTop);
    height_ = new QSlider(Qt::Horizontal, this);
    height_->setRange(compareMinimumHeight, compareMaximumHeight);
    height_->setFixedWidth(110);
    height_->setToolTip(tr("Image size"));
    height_->setAccessibleName(height_->toolTip());
    // Set before the connection below. Otherwise a stored height would run setTileHeight() at
    // once, while the entries of sections_ are still null.
    height_->setValue(compareStoredHeight(model_.defaults()));
    connect(height_, &QSlider::valueChanged, this, &CompareShots::setTileHeight);
    header->addWidget(height_, 0, Qt::AlignTop);
    header->addWidget(new SymbolView(QStringLiteral("photo"), ColorToken::secondaryText, 18, this), 0,
                      Qt::AlignTop);
    content().addLayout(header);

    loading_ = new QWidget(this);
    auto* loadingLine = new QHBoxLayout(loading_);
    loadingLine->setContentsMargins(0, 0, 0, 0);
    loadingLine->setSpacing(8);
    loadingLine->addWidget(new Spinner(14, loading_));
    loadingLine->addWidget(new ThemedLabel(tr("Reading the App Store…"), ColorToken::secondaryText,
                                           Theme::font(TextStyle::callout), loading_));
    loadingLine->addStretch(1);
    content().addWidget(loading_);

    for (const CompareShotsView::Device device : CompareShotsView::devices) {
        auto* section = new CompareShotsSection(device, loader, this);
        // The sections are created after the slider got its value, so each has to be given the
        // starting height here.
        section->setTileHeight(height_->value());
        // The preferred device is worked out at the click, from the input of that moment, and not
        // from the one the section was built with.
        connect(section, &CompareShotsSection::headerClicked, this, [this, device] {
            state_ = CompareShotsView::toggledSection(state_, device,
                                                      CompareShotsView::preferredDevice(input(), state_));
            refresh();
        });
        // Both sections write the same flag, so choosing the new or the live set in one applies to
        // the other too.
        connect(section, &CompareShotsSection::showNewPicked, this, [this](bool showNew) {
            state_.showNew = showNew;
            refresh();
        });
        sections_[compareIndex(device)] = section;
        content().addWidget(section);
    }
    toggle_ = new LinkButton({}, this);
    connect(toggle_, &QPushButton::clicked, this, [this] {
        state_.allRivals = !state_.allRivals;
        refresh();
    });
    content().addWidget(toggle_, 0, Qt::AlignLeft);
    noRivals_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    noRivals_->setWordWrap(true);
    content().addWidget(noRivals_);
    failure_ = new QWidget(this);
    auto* failureLine = new QHBoxLayout(failure_);
    failureLine->setContentsMargins(0, 0, 0, 0);
    failureLine->setSpacing(10);
    failureText_ = new ThemedLabel({}, ColorToken::badText, Theme::font(TextStyle::callout), failure_);
    failureText_->setWordWrap(true);
    failureLine->addWidget(failureText_, 1);
    retry_ = new ActionButton(tr("Try again"), ActionButton::Style::bordered, failure_);
    retry_->setObjectName(QStringLiteral("compareShotsRetry"));
    // Asks for the load directly, whereas refresh() does so only when needsLoad() calls for it.
    // The country is worked out at the click, so a retry follows the current choice.
    connect(retry_, &QPushButton::clicked, this, [this] {
        model_.keywords().loadRivalShots(CompareShotsView::effectiveCountry(state_, model_.homeCountry()));
    });
    failureLine->addWidget(retry_, 0, Qt::AlignTop);
    content().addWidget(failure_);

    auto* refresher = new ModelRefresh(
        model_,
        {AppModel::Field::rivalShots, AppModel::Field::rivalShotsKey, AppModel::Field::rivalShotsLoading,
         AppModel::Field::rivalShotsError, AppModel::Field::apps},
        [this] { refresh(); }, this);
    // The new set comes from the screen's model and not from AppModel, so it needs its own
    // connection. Parts other than the gallery and the choices do not lead to a refresh.
    connect(&screen_, &ScreenshotsScreenModel::changed, this, [this](ScreenshotsScreenModel::Part part) {
        if (part == ScreenshotsScreenModel::Part::gallery || part == ScreenshotsScreenModel::Part::choices)
            refresh();
    });
    // The first fill waits for the end of the constructor, because showView() uses the widgets
    // created above without checking them.
    refresher->now();
}

// A snapshot of both models, taken anew on each call. Without a gallery the new set and its device
// keep their default values.
CompareShotsView::Input CompareShots::input() const {
    CompareShotsView::Input input;
    input.app = screen_.app();
    if (const auto& gallery = screen_.gallery()) {
        ScreenshotGallery::MainSet set =
            gallery->mainLanguageSet(screen_.deviceIDs(), input.app.primaryLocale);
        input.newSet = std::move(set.images);
        input.newSetDevice = std::move(set.device);
    }
    input.homeCountry = model_.homeCountry();
    input.shots = model_.keywords().rivalShots();
    input.shotsKey = model_.keywords().rivalShotsKey();
    input.loading = model_.keywords().rivalShotsLoading();
    input.error = model_.keywords().rivalShotsError();
    return input;
}

void CompareShots::refresh() {
    const CompareShotsView::Input current = input();
    // Asked again whenever a load ends on another key, so a country picked meanwhile is read too.
    if (CompareShotsView::needsLoad(current, state_))
        model_.keywords().loadRivalShots(CompareShotsView::effectiveCountry(state_, current.homeCountry));
    // Made from the input read before the request. What the load changes in the watched fields
    // arrives through another refresh.
    showView(CompareShotsView::make(current, state_));
}

// Each optional text controls its own widget: a value shows and fills it, and no value hides it
// and clears its text.
void CompareShots::showView(const CompareShotsView& view) {
    subtitle_->setText(QString::fromStdString(view.subtitle));
    showCountries(view);
    loading_->setVisible(view.loadingRow);
    // A section stays shown while it is refilled, so its chevron and body can move.
    std::array<bool, 2> inView{};
    for (const CompareShotsView::Section& section : view.sections) {
        inView[compareIndex(section.device)] = true;
        sections_[compareIndex(section.device)]->setSection(section, state_.showNew);
    }
    // Visibility is settled after the loop, so a section missing from the view is hidden and one
    // that remains is not hidden and shown again.
    for (std::size_t index = 0; index < sections_.size(); ++index)
        sections_[index]->setVisible(inView[index]);
    toggle_->setVisible(view.rivalsToggle.has_value());
    toggle_->setText(QString::fromStdString(view.rivalsToggle.value_or("")));
    noRivals_->setVisible(view.noRivals.has_value());
    noRivals_->setText(QString::fromStdString(view.noRivals.value_or("")));
    failure_->setVisible(view.failure.has_value());
    failureText_->setText(QString::fromStdString(view.failure.value_or("")));
    // Stored last, because showCountries() compares the new view with the one shown before.
    view_ = view;
}

void CompareShots::showCountries(const CompareShotsView& view) {
    countries_->setVisible(!view.countries.empty());
    // With the same list and the same choice the menu is left alone, so refreshes during a load do
    // not rebuild it.
    if (view.countries == view_.countries && countries_->count() > 0 && view.country == view_.country) return;
    // Clearing and refilling moves the current index, and the blocker keeps the menu's signals
    // quiet until the function returns.
    const QSignalBlocker quiet(countries_);
    countries_->clear();
    for (const auto& [code, name] : view.countries) {
        countries_->addItem(QString::fromStdString(name), QString::fromStdString(code));
        // Matched by code, not by name. If no entry matches, the selection stays on the first
        // item, which Qt chooses when an empty menu gets its first entry.
        if (code == view.country) countries_->setCurrentIndex(countries_->count() - 1);
    }
}

void CompareShots::pickCountry(const std::string& code) {
    // Records the choice and leaves it to refresh() to decide whether the country's list has to be
    // read.
    state_.country = code;
    refresh();
}

// The slider holds the height, and both a drag and a call from code end here. With the slider at
// 340, a call with 600 is clamped to 560 and moves the slider, whose signal calls this again with
// 560. The values now agree, so that inner call stores and applies the height, and the outer one
// returns without doing it twice.
void CompareShots::setTileHeight(int height) {
    height = std::clamp(height, compareMinimumHeight, compareMaximumHeight);
    if (height_->value() != height) {
        height_->setValue(height); // comes back here
        return;
    }
    // Written as a double, the type compareStoredHeight() reads back at the next start.
    model_.defaults().setValue(heightKey, static_cast<double>(height));
    for (CompareShotsSection* section : sections_)
        section->setTileHeight(height);
}

int CompareShots::tileHeight() const {
    return height_->value();
}

CompareShotsSection& CompareShots::section(CompareShotsView::Device device) {
    return *sections_[compareIndex(device)];
}

} // namespace lumo
