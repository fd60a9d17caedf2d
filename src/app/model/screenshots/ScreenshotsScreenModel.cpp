/*
 * Holds the state behind the screenshots screen: the chosen canvases and look, the folder check,
 * the gallery, the workflow and the agreed words. Reads and writes of the store and the folder run
 * on the model's workers as coroutines, which write their results back and emit changed() with the
 * part concerned. Nothing is checked or refreshed in earnest until loadChoices has set loaded_.
 * Because runs can overlap, each kind of result has its own request counter, and a result
 * overtaken by a newer one is dropped. After a wait, the QPointer tells whether the screen still
 * exists.
 */
#include "app/model/screenshots/ScreenshotsScreenModel.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotPlanner.h"
#include "screenshots/StyleApproval.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace lumo {

namespace {

// An unreadable setting counts as one that was never set, so the callers fall back to their
// defaults instead of failing the whole load.
std::optional<std::string> shotsSettingOrNone(LumoStore& store, const std::string& appID, const char* key) {
    try {
        return store.appSetting(appID, key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> shotsLocalesOf(const ScreenshotBrief& brief) {
    std::vector<std::string> locales;
    for (const ScreenshotBrief::Language& language : brief.languages)
        locales.push_back(language.locale);
    return locales;
}

std::vector<std::string> shotsDeviceIDsOf(const ScreenshotBrief& brief) {
    std::vector<std::string> ids;
    for (const ScreenshotDevice& device : brief.devices)
        ids.push_back(device.id);
    return ids;
}

// The app's screenshot folder as stored now: its own setting, else beside the string catalog's project.
std::string shotsFolderNow(LumoStore& store, const std::string& appID,
                           const std::optional<std::string>& project) {
    // When the store can't give the folder, it is worked out as if the app had no folder setting
    // of its own, from the project alone.
    try {
        return ScreenshotPlanner::appFolder(appID, store);
    } catch (const std::exception&) {
        return ScreenshotPlanner::resolveFolder(appID, std::nullopt, project);
    }
}

// Carries everything read in one worker job back to the screen. An empty device list leaves the
// current devices in place, and a missing template becomes the default one.
struct StoredShotChoices {
    std::vector<std::string> devices;
    std::optional<std::string> templateID;
    std::string folder;
};

} // namespace

ScreenshotsScreenModel::ScreenshotsScreenModel(AppModel& model, TrackedApp app, QObject* parent)
    : QObject(parent), model_(model), app_(std::move(app)) {
    connect(&model_, &AppModel::changed, this,
            [this](AppModel::Field field) { noteModelField(static_cast<int>(field)); });
    // Set before any work starts, so that a model change is compared with the languages and
    // devices of this moment. While loaded_ is false, the check and the refresh below only put the
    // screen into its waiting state; loadChoices starts both again with the stored choices.
    lastCheckKey_ = checkKey();
    loadChoices(this);
    runCheck(this);
    runRefresh(this);
}

// Walks the list of known devices, not devices_, so the result follows that list's order and
// leaves out ids it doesn't know. The brief, the stored setting and the gallery all take their
// order from here.
std::vector<std::string> ScreenshotsScreenModel::deviceIDs() const {
    std::vector<std::string> ids;
    for (const ScreenshotDevice& device : ScreenshotDevice::all())
        if (devices_.contains(device.id)) ids.push_back(device.id);
    return ids;
}

// Built anew at each call from the model's current listing and proposals. The coroutines therefore
// take one copy before they wait and work from it, so a change meanwhile can't mix two states in
// one run.
ScreenshotBrief ScreenshotsScreenModel::brief() const {
    const auto& listing = model_.listing();
    static const std::vector<ListingText> noLanguages;
    return ScreenshotPlanner::brief(app_, listing ? listing->languages : noLanguages, model_.keywords().proposals(),
                                    deviceIDs(), template_, folder_);
}

// The last device can't be switched off: with only one left, a call with on = false changes
// nothing. The signal is sent even then, so a switch in the view can return to the real state. The
// check runs only if the key really changed.
void ScreenshotsScreenModel::setDevice(const std::string& id, bool on) {
    if (on)
        devices_.insert(id);
    else if (devices_.size() > 1)
        devices_.erase(id);
    Q_EMIT changed(Part::choices);
    saveChoices();
    checkIfKeyChanged();
}

// No check follows, as the look isn't part of checkKey().
void ScreenshotsScreenModel::setTemplate(const std::string& id) {
    template_ = id;
    Q_EMIT changed(Part::choices);
    saveChoices();
}

// Written in the order the choices were made, so the store keeps the last one. A choice made
// before the stored ones arrived is not written: it was made over defaults, and would replace the
// owner's stored choices with them. The stored ones replace it when they arrive.
void ScreenshotsScreenModel::saveChoices() {
    if (!loaded_) return;
    std::string joined;
    for (const std::string& id : deviceIDs())
        joined += (joined.empty() ? "" : ",") + id;
    // Everything the write needs is copied or taken out here, since it may finish after this
    // screen is gone.
    LumoStore* store = &model_.store();
    const double now = model_.schedule().now();
    // The lambda captures nothing on purpose: it is a temporary that is gone once this statement
    // ends, while its coroutine still waits. Parameters live in the coroutine's own frame and so
    // outlast it; captures would dangle. The model is passed by reference and must outlive the
    // write.
    [](LumoStore* store, std::string appID, std::string devices, std::string templateID, double now,
       AppModel& model) -> QCoro::Task<> {
        try {
            co_await model.workers().inOrder([store, &appID, &devices, &templateID, now] {
                store->setAppSetting(appID, ScreenshotPlanner::devicesKey, devices, now);
                store->setAppSetting(appID, ScreenshotPlanner::templateKey, templateID, now);
            });
        } catch (const std::exception& error) {
            // Nobody awaits this task, so a failure has to be reported here or it would go unseen.
            model.setMessage(std::string("Couldn't save the screenshot canvases and look. ") + error.what());
        }
    }(store, app_.id, joined, template_, now, model_);
}

QCoro::Task<> ScreenshotsScreenModel::loadChoices(QPointer<ScreenshotsScreenModel> self) {
    AppModel& model = self->model_;
    LumoStore* store = &model.store();
    const std::string appID = self->app_.id;
    StoredShotChoices stored = co_await model.workers().run([store, &appID] {
        StoredShotChoices found;
        const auto project = shotsSettingOrNone(*store, appID, ScreenshotPlanner::stringCatalogKey);
        // May read the Xcode project.
        found.devices = ScreenshotPlanner::devices(
            shotsSettingOrNone(*store, appID, ScreenshotPlanner::devicesKey), project);
        found.templateID = shotsSettingOrNone(*store, appID, ScreenshotPlanner::templateKey);
        found.folder = shotsFolderNow(*store, appID, project);
        return found;
    });
    if (!self) co_return;
    self->folder_ = std::move(stored.folder);
    if (!stored.devices.empty()) self->devices_ = {stored.devices.begin(), stored.devices.end()};
    self->template_ = stored.templateID.value_or(ScreenshotTemplate::defaultID);
    // Must come before the runs below, which return early while this is false.
    self->loaded_ = true;
    Q_EMIT self->changed(Part::choices);
    // The check started with the default choices and no folder; the stored ones decide now.
    self->lastCheckKey_ = self->checkKey();
    runCheck(self);
    runRefresh(self);
}

QCoro::Task<> ScreenshotsScreenModel::runCheck(QPointer<ScreenshotsScreenModel> self) {
    // The number is taken before the test of loaded_, so even a run that stops there makes an
    // older check still under way drop its result.
    const uint64_t request = ++self->checkRequest_;
    self->checking_ = true;
    Q_EMIT self->changed(Part::report);
    if (!self->loaded_) co_return; // the check after the stored choices arrive ends the wait
    const ScreenshotBrief brief = self->brief();
    const std::vector<std::string> locales = shotsLocalesOf(brief);
    const std::vector<std::string> devices = shotsDeviceIDsOf(brief);
    const std::string folder = brief.folder;
    struct Checked {
        ScreenshotReport report;
        ScreenshotGallery gallery;
    };
    // Check, refresh and runGallery all list the folder, so they draw from one counter, apart from
    // the check's own. The number is taken when a listing begins, not when it ends.
    const uint64_t listing = ++self->galleryRequest_;
    // The captured references point to locals in the coroutine's frame, which stays alive during
    // the wait even if the screen is closed. Nothing of the screen itself may be touched from the
    // worker.
    Checked checked = co_await self->model_.workers().runLong([&folder, &locales, &devices] {
        return Checked{ScreenshotChecker::check(folder, locales, devices),
                       ScreenshotGallery::list(folder, devices)};
    });
    // An overtaken check returns with checking_ still true, as the newer one is running and will
    // clear it.
    if (!self || request != self->checkRequest_) co_return;
    self->report_ = std::move(checked.report);
    self->checking_ = false;
    Q_EMIT self->changed(Part::report);
    self->putGallery(std::move(checked.gallery), listing);
}

QCoro::Task<> ScreenshotsScreenModel::runGallery(QPointer<ScreenshotsScreenModel> self) {
    if (!self->loaded_) co_return; // the check after the stored choices arrive lists it
    const std::string folder = self->folder_;
    const std::vector<std::string> devices = self->deviceIDs();
    const uint64_t listing = ++self->galleryRequest_;
    ScreenshotGallery gallery = co_await self->model_.workers().run(
        [&folder, &devices] { return ScreenshotGallery::list(folder, devices); });
    // No request number is compared here; putGallery decides by the listing number alone.
    if (!self) co_return;
    self->putGallery(std::move(gallery), listing);
}

void ScreenshotsScreenModel::putGallery(ScreenshotGallery gallery, uint64_t listing) {
    // Listings run side by side; one begun before the listing shown may have seen an older folder.
    if (listing < galleryShown_) return;
    // Recorded even if the gallery turns out equal and no signal is sent. If listing 5 matches
    // what is shown, a late listing 4 must still be refused.
    galleryShown_ = listing;
    if (gallery_ == gallery) return;
    gallery_ = std::move(gallery);
    Q_EMIT changed(Part::gallery);
}

QCoro::Task<> ScreenshotsScreenModel::runRefresh(QPointer<ScreenshotsScreenModel> self) {
    // As in runCheck, the number is raised before the test of loaded_, which also retires a
    // refresh begun earlier.
    const uint64_t request = ++self->flowRequest_;
    self->flow_.reset();
    // A retry shows its progress, not the failure it retries.
    self->flowError_.reset();
    Q_EMIT self->changed(Part::flow);
    if (!self->loaded_) co_return;
    AppModel& model = self->model_;
    const ScreenshotBrief brief = self->brief();
    const std::vector<std::string> locales = shotsLocalesOf(brief);
    const std::vector<std::string> devices = shotsDeviceIDsOf(brief);
    const TrackedApp app = self->app_;
    const double now = model.schedule().now();
    LumoStore* store = &model.store();
    // Not awaited: the words load side by side with the gallery and the workflow, and appear as
    // soon as they are ready.
    runWords(self);
    struct Listed {
        std::string folder;
        ScreenshotGallery gallery;
    };
    // The folder may have moved since the choices were read; the gallery shows what lies in it now,
    // without waiting for the workflow.
    const uint64_t listing = ++self->galleryRequest_;
    Listed listed = co_await model.workers().run([store, &app, &devices] {
        Listed found;
        found.folder = shotsFolderNow(
            *store, app.id, shotsSettingOrNone(*store, app.id, ScreenshotPlanner::stringCatalogKey));
        found.gallery = ScreenshotGallery::list(found.folder, devices);
        return found;
    });
    // Tested again after each wait, as a newer refresh may have begun or the screen may have
    // closed meanwhile. An overtaken refresh gives up its gallery too, since the newer one lists
    // the folder itself.
    if (!self || request != self->flowRequest_) co_return;
    if (self->folder_ != listed.folder) {
        self->folder_ = listed.folder;
        Q_EMIT self->changed(Part::choices);
    }
    self->putGallery(std::move(listed.gallery), listing);
    // Refers to the local result, not to folder_, which may change or vanish while the worker
    // reads. Only the gallery was moved out of it above.
    const std::string& folder = listed.folder;
    std::optional<ScreenshotFlow> flow;
    std::optional<std::string> error;
    try {
        flow = co_await model.workers().runLong([store, &app, &locales, &devices, &folder, now] {
            return ScreenshotFlow::load(app, *store, locales, devices, folder, {}, now);
        });
    } catch (const std::exception& failure) {
        // A failed load is kept as text and leaves the flow empty, so the screen can show the
        // reason in its place.
        error = failure.what();
    }
    if (!self || request != self->flowRequest_) co_return;
    self->flow_ = std::move(flow);
    self->flowError_ = std::move(error);
    Q_EMIT self->changed(Part::flow);
}

QCoro::Task<> ScreenshotsScreenModel::runWords(QPointer<ScreenshotsScreenModel> self) {
    // A refresh and a new revision can both start this, so only the latest request may write its
    // result.
    const uint64_t request = ++self->wordsRequest_;
    LumoStore* store = &self->model_.store();
    const std::string appID = self->app_.id;
    struct Loaded {
        std::optional<ScreenshotCopy> words;
        std::vector<Review> reviews;
    };
    // Words or reviews that can't be read show as none yet; the next refresh reads them again.
    Loaded loaded = co_await self->model_.workers().run([store, &appID] {
        Loaded found;
        // Words and reviews are read separately, so a failure in one doesn't cost the other.
        found.words = readOrEmpty<std::optional<ScreenshotCopy>>([&] { return ScreenshotCopy::load(appID, *store); });
        found.reviews = readOrEmpty<std::vector<Review>>([&] { return store->reviews(appID); });
        return found;
    });
    if (!self || request != self->wordsRequest_) co_return;
    self->words_ = std::move(loaded.words);
    self->wordReviews_ = std::move(loaded.reviews);
    Q_EMIT self->changed(Part::words);
}

// Records approval of the look for the primary locale only, over the images lying in its folder
// when the job runs. It shares the ordered queue with saveChoices. The failure comes back as text,
// because the message must be set after the worker is done.
QCoro::Task<> ScreenshotsScreenModel::runApproval(QPointer<ScreenshotsScreenModel> self) {
    const ScreenshotBrief brief = self->brief();
    const std::vector<std::string> devices = shotsDeviceIDsOf(brief);
    const std::string appID = self->app_.id;
    const std::string locale = self->app_.primaryLocale;
    const double now = self->model_.schedule().now();
    LumoStore* store = &self->model_.store();
    std::optional<std::string> failure = co_await self->model_.workers().inOrder(
        [store, &brief, &devices, &appID, &locale, now]() -> std::optional<std::string> {
            std::vector<std::string> files;
            // Images lie under folder, locale and device id: with the folder /shots and the locale
            // en, a file is /shots/en/<device id>/<name>. They are gathered in the brief's device
            // order.
            const std::filesystem::path base = std::filesystem::path(brief.folder) / locale;
            for (const std::string& device : devices)
                for (const std::string& name : ScreenshotGallery::imageNames((base / device).string()))
                    files.push_back((base / device / name).string());
            try {
                StyleApproval::make(locale, files, brief.folder, now).save(appID, *store, now);
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
            return std::nullopt;
        });
    if (!self) co_return;
    // The refresh shows the approval still asked for; the owner learns why.
    if (failure) self->model_.setMessage("Couldn't save the approval of the " + locale + " look. " + *failure);
    runRefresh(self);
}

QCoro::Task<> ScreenshotsScreenModel::runOpenFolder(QPointer<ScreenshotsScreenModel> self) {
    // With no folder kept yet, the one the planner puts into the brief is used.
    const std::string folder = self->folder_.empty() ? self->brief().folder : self->folder_;
    co_await self->model_.workers().run([&folder] {
        std::error_code error;
        if (std::filesystem::exists(folder, error)) return;
        std::filesystem::create_directories(folder, error);
        // Only a folder made here is closed to other users; one that already existed keeps its
        // permissions, and so do parents created on the way.
        if (!error) ::chmod(folder.c_str(), 0700);
    });
    if (!self) co_return;
    Q_EMIT self->folderReady(QString::fromStdString(folder));
}

// Skips the comparison of keys, as the files can change while languages and devices stay the same.
void ScreenshotsScreenModel::checkNow() {
    runCheck(this);
}

// Changes only what the view picks from the gallery already listed, so the folder isn't read
// again.
void ScreenshotsScreenModel::setShowCaptures(bool captures) {
    showCaptures_ = captures;
    Q_EMIT changed(Part::gallery);
}

void ScreenshotsScreenModel::setGalleryLocale(const std::string& locale) {
    galleryLocale_ = locale;
    Q_EMIT changed(Part::gallery);
}

void ScreenshotsScreenModel::refresh() {
    runRefresh(this);
}

// Clearing loaded_ first holds back saves, checks and refreshes until the stored choices are back.
// loadChoices then sets it and starts the check and the refresh itself.
void ScreenshotsScreenModel::reload() {
    loaded_ = false;
    loadChoices(this);
}

void ScreenshotsScreenModel::approveLook() {
    runApproval(this);
}

void ScreenshotsScreenModel::openFolder() {
    runOpenFolder(this);
}

// Names what a check depends on, so that equal keys mean no new check is needed. Locales en, de
// and devices a, b give "en,de,| a b". The folder and the look are left out, so a change of those
// alone starts nothing through checkIfKeyChanged.
std::string ScreenshotsScreenModel::checkKey() const {
    // The languages shown come from the listing and the drafts: a draft of a new language adds one
    // as surely as the listing does.
    std::string key;
    for (const std::string& locale : shotsLocalesOf(brief()))
        key += locale + ",";
    key += "|";
    for (const std::string& id : devices_)
        key += " " + id; // a set: sorted already
    return key;
}

void ScreenshotsScreenModel::checkIfKeyChanged() {
    const std::string key = checkKey();
    if (key == lastCheckKey_) return;
    // Stored before the runs begin, so a second signal with the same languages and devices starts
    // nothing. A proposal that only rewords a language already listed ends at the test above.
    lastCheckKey_ = key;
    runCheck(this);
    runRefresh(this);
}

// Listing and proposals can change the languages, so they go through the key. A new revision gets
// only the two short reads; the folder check and the workflow, which go through runLong, are left
// to the key, checkNow or refresh.
void ScreenshotsScreenModel::noteModelField(int field) {
    switch (static_cast<AppModel::Field>(field)) {
    case AppModel::Field::listing:
    case AppModel::Field::proposals:
        checkIfKeyChanged();
        break;
    case AppModel::Field::revision:
        // An agent may have rendered or filed images: the gallery shows what lies in the folder.
        runWords(this);
        runGallery(this);
        break;
    default:
        break;
    }
}

} // namespace lumo
