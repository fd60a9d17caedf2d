#pragma once

#include "asc/APIOrigin.h"
#include "asc/ASCApp.h"
#include "asc/ASCContext.h"
#include "asc/ASCDoc.h"
#include "asc/ASCListing.h"
#include "asc/ASCPurchase.h"
#include "asc/ASCTokenSource.h"
#include "asc/AnalyticsReport.h"
#include "base/ReportLimits.h"
#include "store/ASCVersion.h"
#include "store/VisibilityReport.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

class Clock;
class HTTPClient;
struct ASCBuild;
struct UploadPlan;
struct UploadProgress;
struct UploadResult;
struct CurrentPrice;
struct PricePoint;
struct AssetSpecs;
struct LibraryImageEntry;
struct ProcessingScreenshotSet;
struct ScreenshotPlacement;
struct ScreenshotSetUpload;
struct ScreenshotUploadPlan;
struct ScreenshotUploadResult;
struct ScreenshotWaitOptions;
using LibraryImageIndex = std::map<std::string, LibraryImageEntry>;

// The client of the App Store Connect API. Every App Store Connect request of the program goes
// through `send`, which attaches the bearer token only to the API's own origin. Holds no state of
// its own beyond the token source's cache, so its operations may run on many threads at once.
class AppStoreConnect {
public:
    using Doc = ASCDoc;
    using Resource = ASCResource;

    // A step of a language removal: what it removes, for the user, and the record it deletes.
    struct RemovalStep {
        std::string label;
        std::string path;
        bool operator==(const RemovalStep&) const = default;
    };
    struct LanguageRemoval {
        ASCListing listing;
        std::vector<RemovalStep> steps;
    };

    // One instruction of a reservation for sending a byte range of an image to Apple's storage.
    struct UploadOperation {
        std::string method;
        std::string url;
        int64_t offset = 0;
        int64_t length = 0;
        std::map<std::string, std::string> headers;

        bool operator==(const UploadOperation&) const = default;
        // Throws LumoError::badData ("Bad upload operation") without a method or an absolute
        // http(s) URL.
        static UploadOperation parse(const nlohmann::json& json);
    };

    // What the screenshot review found in one file of a locale: the problems, as sentences, or why
    // it couldn't check the file at all. A plan calls it from several threads at once.
    struct ScreenshotCheck {
        std::vector<std::string> problems;
        std::optional<std::string> unchecked;
    };
    using ScreenshotReview =
        std::function<ScreenshotCheck(const std::string& file, const std::string& locale)>;
    using ProgressText = std::function<void(const std::string&)>;

    static constexpr const char* productionBase = "https://api.appstoreconnect.apple.com";
    // `all` gives up on a list longer than this many pages rather than page forever.
    static constexpr int pageLimit = 1000;

    // `base` is the API's origin (scheme, host, port); it must be https, or http on a loopback host.
    AppStoreConnect(std::shared_ptr<ASCTokenSource> tokens, std::shared_ptr<HTTPClient> http,
                    std::string_view base = productionBase);
    AppStoreConnect(std::shared_ptr<ASCTokenSource> tokens, std::shared_ptr<HTTPClient> http,
                    std::string_view base, const Clock& clock);

    const ASCTokenSource::Kind& tokenKind() const { return tokens_->kind(); }
    ASCTokenSource& tokens() const { return *tokens_; }
    const Clock& clock() const { return clock_; }

    // The request core. `path` is "/v1/..." (with its query) on the API, or an absolute URL on the
    // API's own origin (a next link); anything else fails with LumoError::badData before a token is
    // asked for. Returns the body of a 2xx answer; any other status throws LumoError::http with
    // Apple's error details, and a 401 first drops the cached token. One attempt, never a retry.
    // A body longer than `maxResponseBytes` (when above 0) ends the transfer with a TransportError.
    // A stop request ends the call with a cancelled TransportError, here and in every read below.
    std::string send(const std::string& path, const std::string& method,
                     const std::optional<std::string>& body = std::nullopt, std::stop_token stop = {},
                     std::size_t maxResponseBytes = 0);
    std::string get(const std::string& path, std::stop_token stop = {}) {
        return send(path, "GET", std::nullopt, std::move(stop));
    }
    // One page, decoded; links are not followed.
    Doc getDecoded(const std::string& path, std::stop_token stop = {});
    // Every primary resource of a paged list, following next links to the end. A repeated link or
    // more than `pageLimit` pages fails the call.
    std::vector<Resource> all(const std::string& path, std::stop_token stop = {});
    // The same walk, handing each decoded page (with its included resources) to `page` in order.
    void forEachPage(const std::string& path, const std::function<void(Doc&&)>& page, std::stop_token stop = {});

    // A path segment for an id: percent-encoded, so it can never leave its place in the path.
    // Throws LumoError::badData for an empty id, "." or "..".
    static std::string segment(std::string_view id);

    // Apps and versions.
    std::vector<ASCApp> apps(std::stop_token stop = {});
    ASCApp app(const std::string& bundleID, std::stop_token stop = {});
    // The first 20 versions of the app, in the API's order, every platform.
    std::vector<ASCVersion> versions(const std::string& appID, std::stop_token stop = {});

    // The listing of one platform ("IOS"): every language's texts merged from app info and version.
    ASCListing listing(const ASCApp& app, const std::string& platform, std::stop_token stop = {});

    // Which records removing `locale` from the listing takes; deletes nothing.
    LanguageRemoval languageRemoval(const ASCApp& app, const std::string& locale);
    // Carries the removal out and returns the labels of the steps done. When a later step fails, the
    // error names what was already removed.
    std::vector<std::string> removeLanguage(const ASCApp& app, const std::string& locale);
    // The three-letter territory the price schedule is based on ("USA").
    std::optional<std::string> baseTerritory(const std::string& appID);

    // Purchases and subscriptions.
    std::vector<ASCPurchase> inAppPurchases(const std::string& appID, std::stop_token stop = {});
    std::vector<ASCPurchase> subscriptions(const std::string& appID, std::stop_token stop = {});
    // Fills `texts`, `draftVersion` and `textLocked` of a purchase from its versions.
    void readPurchaseTexts(ASCPurchase& purchase, const std::optional<std::string>& state,
                           const std::vector<Resource>& versions, std::stop_token stop = {});
    // Takes the purchase out of the app's review submissions that were not sent; returns how many
    // submission items were deleted.
    int unqueuePurchase(const std::string& appID, const std::string& purchaseID);

    // Prices of in-app purchases (ASCPrices.cpp).

    // The price in force per territory, manual prices over automatic ones, sorted by territory.
    std::vector<CurrentPrice> currentPrices(const std::string& purchaseID, std::stop_token stop = {});
    // The territory's points priced above 0, cheapest first (equal prices in Apple's order).
    std::vector<PricePoint> pricePoints(const std::string& purchaseID, const std::string& territory,
                                        std::stop_token stop = {});
    // What the point corresponds to in every other territory, by territory.
    std::map<std::string, PricePoint> equalizations(const std::string& pricePointID, std::stop_token stop = {});
    // Prices of subscriptions (ASCPrices.cpp).

    // The price each territory charges today (the latest start date not after today), sorted by
    // territory; `manual` marks a price that is not the equalized counterpart of the reference
    // territory's ("USA", else the first territory), and always the reference itself.
    std::vector<CurrentPrice> subscriptionPrices(const std::string& subscriptionID, std::stop_token stop = {});
    // The territory's points priced above 0, cheapest first (equal prices in Apple's order).
    std::vector<PricePoint> subscriptionPricePoints(const std::string& subscriptionID, const std::string& territory,
                                                    std::stop_token stop = {});
    // What the subscription price point corresponds to in every other territory, by territory.
    std::map<std::string, PricePoint> subscriptionEqualizations(const std::string& pricePointID,
                                                                std::stop_token stop = {});

    // Categories and purchases of an app.
    ASCContext context(const std::string& appID, std::stop_token stop = {});

    // Publishing (publish/UploadSending.cpp, publish/AppVersions.cpp).

    // Sends the plan's steps in order, one request at a time, and stops at the first failure; sends
    // nothing for a plan with blockers. Never throws: a failure is the result's `failed`. `progress`
    // hears each step before it goes out. A stop request is honoured between steps, never in the
    // middle of one, so a step is in `done` exactly when Apple accepted it.
    UploadResult perform(const UploadPlan& plan,
                         const std::function<void(const UploadProgress&)>& progress = {},
                         std::stop_token stop = {});
    // Creates the app's next App Store version ("IOS") and returns its id.
    std::string createVersion(const std::string& appID, const std::string& versionString,
                              const std::string& platform);
    // The app's newest `limit` builds (one page), latest upload first.
    std::vector<ASCBuild> builds(const std::string& appID, int limit);
    // The build the version uses, if any.
    std::optional<std::string> versionBuild(const std::string& versionID);
    void attachBuild(const std::string& versionID, const std::string& buildID);

    // Screenshots through the asset library (publish/ScreenshotPlanning.cpp, LibraryImageUpload.cpp,
    // ScreenshotUpload.cpp, ProcessingWait.cpp, ScreenshotPlacements.cpp).

    // What uploading the screenshot folder would do; reads only. `review` gives the upload-blocking
    // problems of a file (none reviewed when empty). A failed request throws; no partial plan.
    ScreenshotUploadPlan screenshotPlan(const std::string& folder, const ASCListing& listing,
                                        const std::vector<std::string>& locales,
                                        const std::vector<std::string>& devices,
                                        const std::set<std::string>& pendingLocales,
                                        const ScreenshotReview& review = {}, std::stop_token stop = {});
    // What the localization shows in the group now, in display order.
    std::vector<ScreenshotPlacement> screenshotPlacements(const std::string& versionLocalizationID,
                                                          const std::string& group, std::stop_token stop = {});
    // The library images this program made that can stand for their content at `now`, by hash.
    LibraryImageIndex libraryImageIndex(const std::string& libraryID, double now, std::stop_token stop = {});
    // Sends the plan's sets, waits for Apple's processing and places them. Never throws: a problem
    // is a failure of its set; an authorization failure or a stop request ends the run, and every
    // set not placed then says so.
    ScreenshotUploadResult uploadScreenshots(const ScreenshotUploadPlan& plan, const std::string& libraryID,
                                             const ScreenshotWaitOptions& options,
                                             const ProgressText& progress = {}, std::stop_token stop = {});
    // The last phase of an upload: polls the library until each set's images are processed, sends
    // one fresh copy of an image left unfinished too long, and places each finished set. Problems
    // are failures of their sets; only options without a finite limit and a finite, non-negative
    // pause throw (std::invalid_argument).
    ScreenshotUploadResult waitForProcessing(std::vector<ProcessingScreenshotSet> sets,
                                             const std::string& libraryID, const ScreenshotWaitOptions& options,
                                             const ProgressText& progress = {}, std::stop_token stop = {});
    // Replaces the group's placements by the images, never above the group's limit, then orders
    // them; returns the new placement ids in display order.
    std::vector<std::string> placeScreenshots(const ScreenshotSetUpload& set, const std::vector<std::string>& images,
                                              const ProgressText& progress = {}, std::stop_token stop = {});
    // Puts one image file into the library (or finds it there) and returns the library image id.
    // Given bytes are used as they are; otherwise the file is read.
    std::string uploadLibraryImage(const std::string& path, const std::string& libraryID, const std::string& label,
                                   const LibraryImageIndex& index,
                                   const std::optional<std::string>& bytes = std::nullopt,
                                   std::stop_token stop = {});
    static std::string libraryImageBody(const std::string& referenceName, const std::string& file,
                                        std::string_view bytes, const std::string& libraryID);
    // The id of the answer's data object; LumoError::badData when there is none.
    static std::string responseID(std::string_view body);
    static std::vector<UploadOperation> readUploadOperations(std::string_view body);

    // App Analytics reports (ASCAnalytics.cpp). App ids are App Store Connect's.

    // Asks Apple to prepare daily reports for the app; an existing request (409) is no error.
    void startAnalyticsReports(const std::string& appID);
    // The app's report requests in the order received.
    std::vector<AnalyticsReportRequest> analyticsReportRequests(const std::string& appID);
    // The id of the report within the request; none while Apple has not made it.
    std::optional<std::string> analyticsReportID(const std::string& requestID, VisibilityReport report);
    // The report's daily instances by processing date, then id.
    std::vector<AnalyticsInstance> analyticsInstances(const std::string& reportID);
    // One instance's text: its segment files, inflated and joined under the first one's header row.
    // Segment links are Apple's pre-authorised downloads: they must be https (http only on a loopback
    // host) and get no token. A failed download throws LumoError::http ("Report file download
    // failed."); a damaged file, one without its header row, or one past the limits throws
    // LumoError::badData. "" when the instance has no segment.
    std::string analyticsInstanceText(const std::string& instanceID, const ReportLimits& limits = {});

private:
    std::string resolvedURL(const std::string& path) const;

    // An app info's state: "state", else "appStoreState", else empty.
    static std::string appInfoState(const Resource& appInfo);
    // The app info whose texts can still change, else the first; null when there is none.
    static const Resource* chosenAppInfo(const std::vector<Resource>& appInfos);
    // Sends one byte range of an image to Apple's storage with exactly the operation's headers.
    void sendUploadOperation(const UploadOperation& operation, const std::string& path, std::string_view bytes,
                             std::stop_token stop);

    std::shared_ptr<ASCTokenSource> tokens_;
    std::shared_ptr<HTTPClient> http_;
    APIOrigin origin_;
    const Clock& clock_;
};

} // namespace lumo
