// Loading the selected app's text area: its string drafts and reviews, the string source its
// "stringCatalog" setting names, the accepted source hints, a scan of the project for text that
// skips translation and the size of the translation work left; without a source, the app's Xcode
// project looked for under ~/Developer. Every write after an await checks the selection, and the
// late scan and work size also that the source shown is still the one they were made for.
#include "app/model/AppTextModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ListingApp.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/ProjectFinder.h"
#include "asc/AppStoreConnect.h"
#include "screenshots/ScreenshotPlanner.h"
#include "screenshots/ScreenshotWorkWords.h"
#include "store/LumoStore.h"

#include <QDir>

namespace lumo {

namespace {

constexpr int projectSearchDepth = 5;

// App Store Connect reads for the work size; each may throw, which the work size counts as nothing.
WorkSize::LiveReads catalogLiveReads(std::shared_ptr<AppStoreConnect> asc, const TrackedApp& app) {
    WorkSize::LiveReads live;
    if (!asc || !app.ascID) return live;
    const ASCApp ascApp = listingApp(app);
    live.listing = [asc, ascApp] { return asc->listing(ascApp, "IOS").languages; };
    live.purchases = [asc, ascApp] {
        std::vector<WorkSize::PurchaseTexts> purchases;
        for (const ASCPurchase& purchase : asc->context(ascApp.id).purchases) {
            WorkSize::PurchaseTexts texts;
            for (const ASCPurchase::Text& text : purchase.texts)
                texts.push_back({text.locale, text.name, text.description});
            purchases.push_back(std::move(texts));
        }
        return purchases;
    };
    return live;
}

// A failed read counts as no value.
std::optional<std::string> catalogSettingOrNone(LumoStore& store, const std::string& appID,
                                                const std::string& key) {
    try {
        return store.appSetting(appID, key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void AppTextModel::finishCatalogCheck(const std::string& appID) {
    setCatalogLoading(false);
    if (ctx_.selectedAppID == appID) setCatalogChecked(appID);
}

bool AppTextModel::ownsCatalogLoad(const SelectionTicket& ticket, uint64_t load) const {
    return load == catalogLoad_ && ticket.current();
}

QCoro::Task<> AppTextModel::loadStringCatalog() {
    setCatalog(nullptr);
    setCatalogError(std::nullopt);
    setStringDrafts({});
    setSuggestedProject(std::nullopt);
    setTextHints(std::nullopt);
    setWorkSize(std::nullopt);
    setStringWriteProblems({});
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    // A newer load of the area (another source chosen, a reload) owns it from then on: an older
    // one that ends later, such as a slow project export, must not put back the source it opened.
    const uint64_t load = ++catalogLoad_;
    const auto owns = [this, &ticket, load] { return ownsCatalogLoad(ticket, load); };
    const auto finish = [this, &appID, load] {
        if (load == catalogLoad_) finishCatalogCheck(appID);
    };
    LumoStore* store = &ctx_.store;
    setCatalogLoading(true);

    auto drafts = co_await ctx_.workers.run([store, &appID] {
        try {
            return store->stringDrafts(appID);
        } catch (const std::exception&) {
            return std::vector<StringDraft>{};
        }
    });
    if (!owns()) co_return finish();
    setStringDrafts(std::move(drafts));
    auto reviews = co_await ctx_.workers.run([store, &appID] {
        try {
            return store->reviews(appID);
        } catch (const std::exception&) {
            return std::vector<Review>{};
        }
    });
    if (!owns()) co_return finish();
    keywords_.setReviews(std::move(reviews));

    const std::optional<std::string> path = co_await ctx_.workers.run(
        [store, &appID] { return catalogSettingOrNone(*store, appID, ScreenshotPlanner::stringCatalogKey); });
    if (!owns()) co_return finish();
    if (!path) {
        co_await suggestProject(appID, ticket, load);
        co_return finish();
    }

    const std::vector<std::string> languages = stringExportLanguages();
    std::shared_ptr<const AppStrings> source;
    try {
        // The token is taken on the worker: a stop_token in a coroutine's frame is not safe here.
        const std::stop_source* quit = &ctx_.quit;
        source = co_await ctx_.workers.runLong([&path, &appID, &languages, quit] {
            return AppStringsSource::open(*path, appID, languages, false, quit->get_token());
        });
    } catch (const std::exception& error) {
        if (owns()) setCatalogError(std::string(error.what()));
        co_return finish();
    }
    const std::optional<std::string> accepted = co_await ctx_.workers.run(
        [store, &appID] { return catalogSettingOrNone(*store, appID, AppTextHints::acceptedSetting); });
    if (!owns()) co_return finish();
    setCatalog(source);
    setAcceptedHints(AppTextHints::acceptedKeys(accepted));
    finish();

    // The scan reads every Swift file of the project, and the work size may ask App Store Connect.
    const std::string scanned = source->path();
    AppTextHints::Check hints = co_await ctx_.workers.run([&scanned] {
        try {
            return AppTextHints::scan(scanned);
        } catch (const std::exception&) {
            return AppTextHints::Check{};
        }
    });
    const auto showsSource = [&] { return owns() && catalog() && catalog()->path() == scanned; };
    if (showsSource()) setTextHints(hints);

    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected || selected->id != appID) co_return;
    const TrackedApp app = *selected;
    const WorkSize::LiveReads live = catalogLiveReads(connections_.asc(), app);
    std::optional<WorkSize> size = co_await ctx_.workers.run([store, &app, &live, &source,
                                                              &hints]() -> std::optional<WorkSize> {
        try {
            return WorkSize::load(app, *store, live, source, hints, screenshotWorkWords(app, *store)).size;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
    if (size && showsSource()) setWorkSize(std::move(size));
}

QCoro::Task<> AppTextModel::suggestProject(std::string appID, SelectionTicket ticket, uint64_t load) {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected || selected->id != appID || !selected->bundleID) co_return;
    const std::string bundleID = *selected->bundleID;
    const std::string root =
        developerFolder_.empty() ? QDir::homePath().toStdString() + "/Developer" : developerFolder_;
    std::optional<std::string> found =
        co_await ctx_.workers.run([&bundleID, &root]() -> std::optional<std::string> {
            try {
                return ProjectFinder::projectForBundleID(bundleID, {root}, projectSearchDepth);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        });
    if (ownsCatalogLoad(ticket, load)) setSuggestedProject(std::move(found));
}

} // namespace lumo
