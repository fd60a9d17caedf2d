#pragma once

#include "asc/GlossaryTerm.h"
#include "base/Clock.h"
#include "mcp/AgentIdentity.h"
#include "mcp/IncomingMessage.h"
#include "mcp/PublishedTool.h"
#include "mcp/ReplyLine.h"
#include "mcp/ServerEnvironment.h"
#include "store/ListingText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class AppStoreConnect;
class AppleAds;
class HTTPClient;
class LumoStore;
class PublicStore;
class Tracker;
struct StringSource;
class VantorAccount;
struct TrackedApp;

// The MCP server of the "--mcp" mode: one JSON-RPC message per input line, handled completely, one
// compact reply line out. One call runs at a time and replies leave in request order; input is
// still read while a call runs, so a "ping" is answered at once and "notifications/cancelled"
// stops the call it names. Only end of input, or an ending asked of it, ends it.
class MCPServer {
public:
    // One catalog entry as "tools/list" publishes it.
    struct Tool {
        std::string name;
        std::string description;
        nlohmann::json schema;
    };

    // Where the World Bank's price levels are fetched: a client (absent when this server has none)
    // and the service's base address (empty for the production one).
    struct WorldBankAccess {
        HTTPClient* http = nullptr;
        std::string base;
    };

    // The remote-service clients the tools use; each may be absent.
    struct Clients {
        AppStoreConnect* asc = nullptr;
        PublicStore* publicStore = nullptr;
        AppleAds* ads = nullptr;
        Tracker* tracker = nullptr;
        WorldBankAccess worldBank;
        const VantorAccount* vantor = nullptr; // the web service's account: its server and sync client
        // Without ads: the keyring's SecretStoreError status when the key couldn't be read from it.
        std::optional<std::int32_t> adsKeyringFailure = std::nullopt;
    };

    // Clients built when a tool first asks for one: building them reads the member's secrets and
    // may ask the web service, which a session that calls no such tool should not wait for. Each
    // call gives the same client (or none) for the life of the source.
    class ClientSource {
    public:
        virtual ~ClientSource() = default;
        virtual AppStoreConnect* asc() = 0;
        virtual PublicStore* publicStore() = 0;
        virtual AppleAds* ads() = 0;
        // Why ads() gives none when the keyring couldn't be read: its SecretStoreError status.
        virtual std::optional<std::int32_t> adsKeyringFailure() { return std::nullopt; }
        virtual Tracker* tracker() = 0;
        virtual WorldBankAccess worldBank() { return {}; }
        virtual const VantorAccount* vantor() = 0;
    };

    MCPServer(LumoStore& store, Clients clients, ServerEnvironment environment = ServerEnvironment::process(),
              const Clock& clock = SystemClock::shared(), MCPLimits limits = {});
    // The source must outlive the server.
    MCPServer(LumoStore& store, ClientSource& clients,
              ServerEnvironment environment = ServerEnvironment::process(),
              const Clock& clock = SystemClock::shared(), MCPLimits limits = {});

    // Answers every line of `input` on `output` until input ends (or output can take no more).
    // Lines are read on the calling thread and, from the first tool call on, handled on one worker
    // thread. Once `ending` is requested the running call is asked to stop, and nothing more is
    // read or handled.
    void run(std::istream& input, std::ostream& output, std::stop_token ending = {});
    // The reply line to one input line, without its line feed; none for a notification. A tool
    // call stops early once `stop` is requested.
    std::optional<std::string> handle(const std::string& line, std::stop_token stop = {});
    // The same for a line already read.
    std::optional<std::string> respond(const IncomingMessage& message, std::stop_token stop = {});
    // The same, as the line is written.
    std::optional<ReplyLine> reply(const IncomingMessage& message, std::stop_token stop = {});
    // The "initialize" answer's version: the client's when this server speaks it, else the newest.
    static std::string protocolVersion(const nlohmann::json& params);

    // A success reply line.
    static std::string resultLine(nlohmann::json result, const nlohmann::json& id);
    // An error reply line.
    static std::string errorLine(int code, const std::string& message, const nlohmann::json& id);
    // The same to a request, under its id as it came.
    static std::string resultLine(nlohmann::json result, const IncomingMessage& request);
    static std::string errorLine(int code, const std::string& message, const IncomingMessage& request);

    // The 47 tools in catalog order, built afresh.
    static std::vector<Tool> toolCatalog();
    // The catalog's "tools/list" entries, rendered from toolCatalog() once per process.
    static std::span<const PublishedTool> renderedCatalog();
    // Answers "tools/list" from these entries (the program's, rendered when it was built) instead of
    // rendering the catalog; `listEnd` is the end of the whole list's reply line from its first entry
    // on, line feed included, in which the entries lie. Both must outlive the server.
    void publishCatalog(std::span<const PublishedTool> entries, std::string_view listEnd) {
        published_ = entries;
        publishedListEnd_ = listEnd;
    }

    // Runs one tool by its exact name: its first argument checks, then its body. Throws the
    // tool's error unchanged.
    std::string callTool(const std::string& name, const nlohmann::json& arguments);
    // Logs one tool call in the agent activity table; never fails.
    void recordActivity(const std::string& tool, const nlohmann::json& arguments,
                        const std::optional<std::string>& errorText);

    // Lookups the tools share, so every tool answers them alike.

    // The listing texts of every language: read from App Store Connect when the server can, else the
    // saved copy, else none.
    std::vector<ListingText> currentListing(const TrackedApp& app);
    // The listing last saved from App Store Connect and when it was saved; none when there is no
    // readable, non-empty copy.
    std::optional<std::pair<std::vector<ListingText>, std::optional<double>>>
    listingSnapshot(const TrackedApp& app);
    // The main-language listing as it will ship: the newest approved draft of the primary locale
    // laid over its live text.
    std::optional<ListingText> mainListing(const TrackedApp& app, const std::vector<ListingText>& texts);
    // The glossary in its stored order; an unreadable setting counts as none.
    std::vector<GlossaryTerm> glossaryTerms(const std::string& appID);
    // The canvas ids of a screenshot call: the requested ids as given (order, repeats and unknown ids
    // kept), else the app's stored, project or default canvases. The first request naming a catalog
    // canvas is remembered for the app (catalog order) while it has none stored.
    std::vector<std::string> screenshotDevices(const std::vector<std::string>& requested,
                                               const TrackedApp& app);
    // The app's screenshot folder as an absolute path: the "folder" argument, else the app's own. A
    // folder that is relative, a system location, reached through a symbolic link, or a file (or
    // inside one) is refused (LumoError::badData). Nothing is stored.
    std::string screenshotFolder(const nlohmann::json& arguments, const TrackedApp& app);
    // Stores a "folder" argument as the app's screenshot folder when the folder is there; called
    // once the call has succeeded, so a folder that failed it is never kept.
    void rememberScreenshotFolder(const nlohmann::json& arguments, const TrackedApp& app);
    // Refuses a "folder" argument that screenshotFolder would refuse, so a tool can check it before it
    // writes anything else.
    static void checkScreenshotFolderArgument(const nlohmann::json& arguments);
    // The "source" folder of file_captures as an absolute, normalised path ("~" expanded), refused like
    // a "folder" argument, and refused when it is relative or names no folder.
    static std::string captureSourceArgument(const nlohmann::json& arguments);
    // Every locale of the listing and of its open or approved drafts, once each.
    std::vector<std::string> listingLocales(const TrackedApp& app);
    // The tracked app's interface strings from its "stringCatalog" setting, opened for the catalog
    // languages of its listing locales. LumoError::notFound "Unknown app_id" for an app that isn't
    // tracked, and a not-found sentence naming the app when no source is set.
    StringSource stringSource(const std::string& appID);

    const std::string& clientName() const { return identity_.name(); }
    const std::optional<std::string>& clientFamily() const { return identity_.family(); }

    LumoStore& store() { return store_; }
    AppStoreConnect* asc() const { return clients_->asc(); }
    PublicStore* publicStore() const { return clients_->publicStore(); }
    AppleAds* ads() const { return clients_->ads(); }
    std::optional<std::int32_t> adsKeyringFailure() const { return clients_->adsKeyringFailure(); }
    Tracker* tracker() const { return clients_->tracker(); }
    WorldBankAccess worldBank() const { return clients_->worldBank(); }
    const VantorAccount* vantor() const { return clients_->vantor(); }
    const ServerEnvironment& environment() const { return environment_; }
    const Clock& clock() const { return clock_; }
    // The running call's stop token: tool bodies pass it to every request and wait, so a cancelled
    // call ends as soon as it can.
    std::stop_token stopToken() const { return stop_; }

private:
    MCPServer(LumoStore& store, std::unique_ptr<ClientSource> ownClients, ClientSource* clients,
              ServerEnvironment environment, const Clock& clock, MCPLimits limits);

    nlohmann::json initialize(const nlohmann::json& params);
    ReplyLine toolsListLine(const IncomingMessage& request) const;
    nlohmann::json toolsCall(const nlohmann::json& params);

    LumoStore& store_;
    std::unique_ptr<ClientSource> ownClients_; // the fixed clients given to the constructor, if any
    ClientSource* clients_;
    ServerEnvironment environment_;
    const Clock& clock_;
    MCPLimits limits_;
    AgentIdentity identity_;
    std::stop_token stop_;
    std::span<const PublishedTool> published_;
    std::string_view publishedListEnd_;
};

} // namespace lumo
