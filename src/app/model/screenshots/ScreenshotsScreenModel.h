#pragma once

#include "app/model/ScreenshotGallery.h"
#include "screenshots/ScreenshotBrief.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotFlow.h"
#include "screenshots/ScreenshotReport.h"
#include "store/Review.h"
#include "store/TrackedApp.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class AppModel;

// The screenshots step's state: the owner's device and template choices, the latest folder check,
// the workflow and the agreed words. Every read of the store or the folder runs on the model's
// workers; a result that arrives after a newer request, or after the screen went, is dropped.
class ScreenshotsScreenModel : public QObject {
    Q_OBJECT
public:
    enum class Part { choices, report, flow, words, gallery };
    Q_ENUM(Part)

    ScreenshotsScreenModel(AppModel& model, TrackedApp app, QObject* parent = nullptr);

    const TrackedApp& app() const { return app_; }
    // The chosen device ids in catalog order.
    std::vector<std::string> deviceIDs() const;
    bool hasDevice(const std::string& id) const { return devices_.contains(id); }
    const std::string& templateID() const { return template_; }
    bool loaded() const { return loaded_; }
    // The brief of the kept listing, choices and folder; no disk read.
    ScreenshotBrief brief() const;
    const std::string& folder() const { return folder_; }

    const std::optional<ScreenshotReport>& report() const { return report_; }
    bool checking() const { return checking_; }
    const std::optional<ScreenshotFlow>& flow() const { return flow_; }
    // Why the workflow couldn't be built, until a later build succeeds.
    const std::optional<std::string>& flowError() const { return flowError_; }
    const std::optional<ScreenshotCopy>& words() const { return words_; }
    // The folder's images, listed again with each folder check, refresh and model revision.
    const std::optional<ScreenshotGallery>& gallery() const { return gallery_; }
    bool showCaptures() const { return showCaptures_; }
    void setShowCaptures(bool captures);
    const std::optional<std::string>& galleryLocale() const { return galleryLocale_; }
    void setGalleryLocale(const std::string& locale);
    const std::vector<Review>& wordReviews() const { return wordReviews_; }

    // Switching the last chosen device off leaves it on. Either way the choices are saved.
    void setDevice(const std::string& id, bool on);
    void setTemplate(const std::string& id);
    // Checks the folder again; `checking` until the check ends.
    void checkNow();
    // Reads the folder again, rebuilds the workflow (shown as none meanwhile), lists the gallery
    // and reloads the words.
    void refresh();
    // Reads the stored choices again (an import adds its canvas to them), then checks the folder
    // and rebuilds the workflow.
    void reload();
    // Approves the main language's finished images as they are now, then refreshes.
    void approveLook();
    // Makes the folder (private) when it is new, then asks for it to be shown.
    void openFolder();

Q_SIGNALS:
    void changed(lumo::ScreenshotsScreenModel::Part part);
    void folderReady(QString path);

private:
    static QCoro::Task<> loadChoices(QPointer<ScreenshotsScreenModel> self);
    static QCoro::Task<> runCheck(QPointer<ScreenshotsScreenModel> self);
    static QCoro::Task<> runRefresh(QPointer<ScreenshotsScreenModel> self);
    static QCoro::Task<> runGallery(QPointer<ScreenshotsScreenModel> self);
    static QCoro::Task<> runWords(QPointer<ScreenshotsScreenModel> self);
    static QCoro::Task<> runApproval(QPointer<ScreenshotsScreenModel> self);
    static QCoro::Task<> runOpenFolder(QPointer<ScreenshotsScreenModel> self);
    void noteModelField(int field);
    // Keeps a listing unless a later-begun one is shown; emits a gallery change only when it differs.
    void putGallery(ScreenshotGallery gallery, uint64_t listing);
    // The folder check and workflow follow the languages the screen shows and the chosen devices.
    std::string checkKey() const;
    void checkIfKeyChanged();
    void saveChoices();

    AppModel& model_;
    TrackedApp app_;
    std::set<std::string> devices_{"iphone"};
    std::string template_ = "framed";
    bool loaded_ = false;
    std::string folder_;
    std::string lastCheckKey_;
    std::optional<ScreenshotReport> report_;
    bool checking_ = false;
    uint64_t checkRequest_ = 0;
    std::optional<ScreenshotGallery> gallery_;
    uint64_t galleryRequest_ = 0;
    uint64_t galleryShown_ = 0; // the request whose listing is shown
    bool showCaptures_ = false;
    std::optional<std::string> galleryLocale_;
    std::optional<ScreenshotFlow> flow_;
    std::optional<std::string> flowError_;
    uint64_t flowRequest_ = 0;
    std::optional<ScreenshotCopy> words_;
    std::vector<Review> wordReviews_;
    uint64_t wordsRequest_ = 0;
};

} // namespace lumo
