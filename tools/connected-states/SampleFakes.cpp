/*
 * Runs the loopback fakes that stand for the member service, App Store Connect, the public App
 * Store and the World Bank, filled with the sample store's data. The constructor registers the
 * answers, reading the app's own screenshots from the database's folder, so the store must be
 * written first. services() then points a model at the fakes' addresses, and routeImages() does
 * the same for pictures. The model gets addresses, not the servers, so this object must outlive
 * it.
 */
#include "SampleFakes.h"

#include "LoopbackOnlyHTTPClient.h"
#include "NoAgentStarter.h"
#include "SamplePricing.h"
#include "SampleSales.h"
#include "SampleScreenshots.h"
#include "SampleStore.h"
#include "StoreImages.h"
#include "account/VantorAccount.h"
#include "app/ui/components/AppIcon.h"
#include "asc/ASCCredentials.h"
#include "base/Clock.h"
#include "base/CurlHTTPClient.h"
#include "base/ISO8601.h"
#include "base/ParsedURL.h"
#include "base/SmallFile.h"
#include "fakes/ScriptedApp.h"
#include "platform/InMemorySecretStore.h"
#include "signin/KeychainMemberAuthSessionStore.h"
#include "signin/VantorMemberSession.h"

#include <QSettings>

namespace lumo::sample {

namespace {

using nlohmann::json;
using testing::FakeAppStoreConnect;
using testing::FakeResponse;
using testing::RecordedRequest;

// The fake App Store Connect is set up with these two and the public half of key_; serveAccount
// signs its tokens with the same two and the private half. Both sides must keep using the same
// values.
constexpr const char* keyID = "SAMPLEKEY1";
constexpr const char* issuerID = "sample-issuer";
// The public App Store's images are served under this host, which names no machine.
constexpr const char* imageHost = "images.app-store.test";

// imageFetch undoes this: it checks the host and keeps only the path. The path given here must
// therefore be the one registered on appStore_, with its leading slash, as it is joined straight
// to the host.
std::string imageURL(const std::string& path) {
    return std::string("https://") + imageHost + path;
}

FakeResponse png(std::string bytes) {
    return FakeResponse{200, {{"Content-Type", "image/png"}}, std::move(bytes)};
}

} // namespace

// api_ is built from key_, and members are initialised in the order the class declares them, so
// key_ has to be declared before api_.
SampleFakes::SampleFakes(const std::filesystem::path& databasePath)
    : api_({key_.publicPEM, keyID, issuerID}), secrets_(std::make_shared<InMemorySecretStore>()) {
    serveAccount();
    serveAppStoreConnect();
    SamplePricing::serve(api_, bank_);
    SampleSales::serve(api_, databasePath.string());
    serveAppStore(databasePath.parent_path());
}

// A member of a workspace whose Apple key stays at the service, which hands out App Store Connect
// tokens signed with it; the copy of the store at the service is off.
void SampleFakes::serveAccount() {
    const ASCCredentials credentials = ASCCredentials::make(issuerID, keyID, key_.pkcs8PEM);
    // The credentials are captured by value, as the handler runs long after this method has
    // returned. A token is signed for each request from the time of that request, and the answer
    // gives it 600 s, ten minutes.
    service_.server().on("POST", "/v1/member/lumo/apple-token", [credentials](const RecordedRequest&) {
        const double now = SystemClock::shared().now();
        return FakeResponse::json({{"token", credentials.jwt(now)},
                                   {"expiresAt", ISO8601::format(now + 600)},
                                   {"vendorId", vendorNumber}});
    });
    service_.server().on("GET", "/v1/products", FakeResponse::json({{"products", json::array()}}));
    service_.server().on("GET", "/v1/member/lumo/apple-ads-key", FakeResponse::json(json::object()));

    VantorMemberSession session;
    session.accessToken = "sample-member-token";
    session.baseURL = service_.baseURL();
    session.identity = {"member-sample", "workspace-sample"};
    session.workspaceName = "Chess Clock Studio";
    session.role = "owner";
    session.expiresAt = SystemClock::shared().now() + 30 * 86'400;
    // This account is needed only to save the session into secrets_, which services() later hands
    // to the model: that is how the model starts signed in. The addresses here, in the session and
    // in services() are all the one fake service.
    const VantorAccount account(*secrets_, std::make_shared<CurlHTTPClient>(), SystemClock::shared(),
                                [](const std::string&) { return std::optional<std::string>(); },
                                {service_.baseURL(), service_.baseURL()});
    account.sessionStore(VantorAccount::Server::production)->save(session);
}

// The busiest app's listing in preparation (the main language's texts its draft was written against,
// and every language uploaded) and its one purchase, each taking the edits an upload sends; and
// Apple's analytics reports already running for it.
void SampleFakes::serveAppStoreConnect() {
    const std::vector<ListingText> listings = preparedListings();
    testing::ScriptedApp::listing(api_, busiestASCID, preparedVersion, listings);
    // What an upload of the approved drafts sends: the languages' texts changed and new languages.
    for (const ListingText& text : listings) {
        // Cuts the locale at its first hyphen: "en-US" gives "en" and the path ends in "ai-en". A
        // locale without a hyphen, such as "de", stays whole, as substr then runs to the end. Two
        // locales of one language would share a path.
        const std::string language = text.locale.substr(0, text.locale.find('-'));
        api_.acceptEdit("PATCH", "/v1/appInfoLocalizations/ai-" + language);
        api_.acceptEdit("PATCH", "/v1/appStoreVersionLocalizations/vl-" + language);
    }
    api_.acceptEdit("POST", "/v1/appInfoLocalizations");
    api_.acceptEdit("POST", "/v1/appStoreVersionLocalizations");
    // The build of the version in preparation, uploaded with its texts and attached to it.
    const std::string build = "sample-build";
    json uploaded = FakeAppStoreConnect::resource(
        "builds", build,
        {{"version", "41"},
         {"processingState", "VALID"},
         {"uploadedDate", ISO8601::format(SystemClock::shared().now() - 2 * 86'400)}});
    // "41" is the build's own number; the app version it belongs to is found through this link.
    // The id "pre-2.6" must match the entry under "included" below, which carries the version
    // text.
    uploaded["relationships"] = {{"preReleaseVersion", {{"data", {{"type", "preReleaseVersions"}, {"id", "pre-2.6"}}}}}};
    api_.document("/v1/builds",
                  {{"data", json::array({uploaded})},
                   {"included", json::array({FakeAppStoreConnect::resource("preReleaseVersions", "pre-2.6",
                                                                           {{"version", preparedVersion}})})}});
    // Names the same build id as the list above, so the attached build is one the list holds.
    api_.document("/v1/appStoreVersions/v1/relationships/build", {{"data", {{"type", "builds"}, {"id", build}}}});
    testing::ScriptedApp::purchases(
        api_, busiestASCID,
        {FakeAppStoreConnect::resource("inAppPurchases", lifetimePurchase.id,
                                       {{"productId", lifetimePurchase.productID},
                                        {"name", lifetimePurchase.name},
                                        {"inAppPurchaseType", lifetimePurchase.kind},
                                        {"state", "APPROVED"}})});
    // An upload of the purchase's text drafts starts its next version and adds the languages to it.
    const std::string nextVersion = "sample-lifetime-next";
    // The id in this answer is the one whose localizations are served next, so the two must stay
    // the same. That list is empty, as the version has only just been started.
    api_.on("POST", "/v1/inAppPurchaseVersions",
            FakeResponse::json({{"data", FakeAppStoreConnect::resource("inAppPurchaseVersions", nextVersion, json::object())}},
                               201));
    api_.list("/v1/inAppPurchaseVersions/" + nextVersion + "/localizations", {}, 50);
    api_.acceptEdit("POST", "/v2/inAppPurchaseLocalizations");
    api_.analyticsRequests(busiestASCID,
                           {FakeAppStoreConnect::analyticsRequest("sample-reports", "ONGOING", false)});
    api_.analyticsReports("sample-reports", {});
}

// The busiest app and the competitors its checks name, each with a drawn icon and phone screenshots:
// the app's own are the sample folder's English ones, the competitors' are drawn.
void SampleFakes::serveAppStore(const std::filesystem::path& storeFolder) {
    const std::vector<Rival> rivals = competitors();
    const StoreStanding standing = ownStanding(busiestApp);
    json own =
        testing::FakeAppStore::app(busiestStoreID, "Chess Clock Pro", standing.ratings, standing.developer);
    own["averageUserRating"] = standing.rating;
    // Competitors draw their icons with their own index, 0 to size - 1, so the size itself is an
    // index none of them has: with three competitors they use 0, 1 and 2 and the app uses 3.
    appStore_.server().on("GET", "/own/icon.png", png(StoreImages::icon("Chess Clock Pro", rivals.size())));
    own["artworkUrl100"] = imageURL("/own/icon.png");
    own["screenshotUrls"] = json::array();
    const std::string english = sampleWords().front().locale;
    for (const SampleScreenshot& shot : sampleScreenshots()) {
        // The first two folders of the path are the locale and the device, so every sample path
        // needs at least two parts. If the first locale is "en-US", "en-US/iphone/1.png" is kept
        // and a file under another device is passed over.
        const auto parts = shot.file.begin();
        if (*parts != english || *std::next(parts) != "iphone") continue;
        const auto bytes =
            readSmallFile((storeFolder / "Chess Clock Pro" / "Screenshots" / shot.file).string());
        if (!bytes) continue;
        // The number is the count of screenshots already listed, not the place in the loop, so a
        // file that can't be read leaves no gap: if the second of three fails, the others become
        // 0.png and 1.png. It has to be worked out before the push below.
        const std::string path = "/own/" + std::to_string(own["screenshotUrls"].size()) + ".png";
        appStore_.server().on("GET", path, png(*bytes));
        own["screenshotUrls"].push_back(imageURL(path));
    }
    appStore_.addApp(own);

    for (std::size_t index = 0; index < rivals.size(); ++index) {
        const Rival& rival = rivals[index];
        // One index picks the standing, the icon and the screenshots, so competitorStanding has to
        // follow the order of competitors().
        const StoreStanding rivalStanding = competitorStanding(busiestApp, index);
        json entry =
            testing::FakeAppStore::app(rival.id, rival.name, rivalStanding.ratings, rivalStanding.developer);
        entry["averageUserRating"] = rivalStanding.rating;
        const std::string icon = "/competitor/" + std::to_string(rival.id) + "/icon.png";
        appStore_.server().on("GET", icon, png(StoreImages::icon(rival.name, index)));
        entry["artworkUrl100"] = imageURL(icon);
        entry["screenshotUrls"] = json::array();
        for (int screen = 0; screen < StoreImages::screens; ++screen) {
            const std::string path =
                "/competitor/" + std::to_string(rival.id) + "/" + std::to_string(screen) + ".png";
            appStore_.server().on("GET", path, png(StoreImages::screenshot(rival.name, index, screen)));
            entry["screenshotUrls"].push_back(imageURL(path));
        }
        appStore_.addApp(entry);
    }
}

// Starts from the production services and replaces what would reach the owner's data or the
// network. databasePath should be the store the fakes were built from, or their answers won't
// agree with what the model reads.
AppModel::Services SampleFakes::services(QSettings& settings, const std::string& databasePath) const {
    AppModel::Services services = AppModel::Services::production(settings);
    services.databasePath = databasePath;
    // Wraps the production client, so a service address left unreplaced below throws a
    // TransportError instead of being reached.
    services.http = std::make_shared<LoopbackOnlyHTTPClient>(services.http);
    services.agentPrograms.starter = std::make_shared<NoAgentStarter>();
    services.secrets = secrets_;
    // Every variable reads as unset, so the settings of the shell it runs in can't change what the
    // model connects to.
    services.environment = [](const std::string&) { return std::optional<std::string>(); };
    services.servers = {service_.baseURL(), service_.baseURL()};
    services.ascBase = api_.baseURL();
    services.publicStore = appStore_.hosts();
    services.worldBankBase = bank_.baseURL();
    // Apple Ads has no fake here: its clients go to an address nothing answers.
    services.adsTokenURL = "http://127.0.0.1:9/token";
    // Being loopback, this address passes LoopbackOnlyHTTPClient, and it is the connection itself
    // that fails.
    services.adsAPIBase = "http://127.0.0.1:9";
    return services;
}

ImageLoader::Fetch SampleFakes::imageFetch() const {
    // The base address is copied into the function, so it can be kept after this call, but it gets
    // answers only while the fake App Store runs.
    return [base = appStore_.hosts().lookup](const std::string& url, const ImageLoader::Limits& limits) {
        const auto parsed = ParsedURL::parse(url);
        // An address that can't be parsed, isn't https or has another host gives no image, and no
        // request is made for it.
        if (!parsed || parsed->scheme != "https" || parsed->host != imageHost)
            return std::optional<std::string>();
        return ImageLoader::download(base + parsed->path, limits);
    };
}

void SampleFakes::routeImages() const {
    const ImageLoader::Fetch images = imageFetch();
    ImageLoader::shared().setFetch(images);
    // The icon cache's fetch takes just an address, so the limits are filled in with their
    // defaults. Both loaders are shared by the whole process, so this should run before a window
    // asks for its first picture.
    IconCache::shared().setFetch([images](const std::string& url) { return images(url, {}); });
}

} // namespace lumo::sample
