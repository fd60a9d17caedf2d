#include "research/PublicStore.h"

#include "base/BinaryPropertyList.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "base/URLBuilder.h"
#include "research/AnswerFields.h"
#include "research/CompetitorWords.h"
#include "store/Catalog.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace lumo {

namespace {

constexpr const char* searchPath = "/WebObjects/MZStore.woa/wa/search";
constexpr const char* hintsPath = "/WebObjects/MZSearchHints.woa/wa/hints";
constexpr const char* lookupPath = "/lookup";
constexpr const char* appStoreUserAgent =
    "AppStore/3.0 iOS/17.5 model/iPhone15,2 hwp/t8120 build/21F79 (6; dt:280) AMS/1";
constexpr const char* browserUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 "
    "(KHTML, like Gecko) Version/18.0 Safari/605.1.15";

std::string quoted(std::string_view term) {
    return "\"" + std::string(term) + "\"";
}

// The store's answers are small and usually come within a second; a slow one is not worth waiting
// for long, since a research call sends up to three requests for each of its terms.
constexpr std::chrono::seconds storeConnectTimeout{5};
constexpr std::chrono::seconds storeSilenceTimeout{15};
constexpr std::chrono::seconds storeTotalTimeout{20};

HTTPRequest get(std::string url) {
    HTTPRequest request;
    request.url = std::move(url);
    return request;
}

std::optional<int64_t> resultID(const nlohmann::json& result) {
    const nlohmann::json* id = answerFields::member(result, "id");
    if (!id) return std::nullopt;
    if (!id->is_string()) return answerFields::wholeNumber(*id);
    const auto& text = id->get_ref<const std::string&>();
    const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
    const char* end = text.data() + text.size();
    int64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || begin == end) return std::nullopt;
    return value;
}

pugi::xml_node nextElement(pugi::xml_node node) {
    do
        node = node.next_sibling();
    while (node && node.type() != pugi::node_element);
    return node;
}

// The value element that follows a key of an XML property-list dictionary.
pugi::xml_node dictionaryValue(pugi::xml_node dictionary, std::string_view key) {
    for (pugi::xml_node node = dictionary.child("key"); node; node = node.next_sibling("key"))
        if (key == node.child_value()) return nextElement(node);
    return {};
}

std::string stringValue(pugi::xml_node string) {
    std::string text;
    for (pugi::xml_node part = string.first_child(); part; part = part.next_sibling())
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
    return text;
}

// The one object of an XML property list. Doctypes are skipped and no entity but XML's own is
// expanded, so the answer cannot make the parser read anything else.
pugi::xml_node propertyListRoot(const pugi::xml_document& document, const pugi::xml_parse_result& parsed) {
    if (!parsed)
        throw std::runtime_error(std::string("The property list could not be read: ") + parsed.description() +
                                 " at byte " + std::to_string(parsed.offset) + ".");
    const pugi::xml_node plist = document.document_element();
    const pugi::xml_node root = plist.first_child();
    if (std::string_view(plist.name()) != "plist" || !root || root.type() != pugi::node_element ||
        root.next_sibling())
        throw std::runtime_error("The property list could not be read: it holds no single <plist> value.");
    return root;
}

} // namespace

PublicStore::PublicStore(std::shared_ptr<HTTPClient> http)
    : PublicStore(std::move(http), Hosts{}, Pacing{}) {}

PublicStore::PublicStore(std::shared_ptr<HTTPClient> http, Hosts hosts, Pacing pacing)
    : http_(std::move(http)), hosts_(std::move(hosts)),
      storeLimiter_(pacing.searchPerMinute, *pacing.clock, *pacing.sleeper),
      lookupLimiter_(pacing.lookupPerMinute, *pacing.clock, *pacing.sleeper) {
    if (!http_) throw std::invalid_argument("PublicStore needs an HTTP client.");
}

int64_t PublicStore::searchStorefront(std::string_view country) {
    const auto storefront = Catalog::storefront(country);
    if (!storefront || !storefront->isSearchable())
        throw LumoError::notFound("Search isn't available for " + Text::uppercased(country) + ".");
    return *storefront->storefrontID;
}

std::string PublicStore::lookupCountry(std::string_view country) {
    const auto storefront = Catalog::storefront(country);
    if (!storefront || !storefront->country)
        throw LumoError::notFound("The App Store has no storefront for \"" + std::string(country) +
                                  "\". Use a two-letter App Store country code such as us.");
    return *storefront->country;
}

HTTPResponse PublicStore::send(HTTPRequest request, RateLimiter& limiter, std::stop_token stop) {
    request.setTimeouts(storeConnectTimeout, storeSilenceTimeout, storeTotalTimeout);
    limiter.wait(stop);
    return http_->send(request, std::move(stop));
}

std::vector<int64_t> PublicStore::search(std::string_view term, std::string_view country, SearchDevice device,
                                         std::stop_token stop) {
    const int64_t storefront = searchStorefront(country);
    HTTPRequest request = get(URLBuilder(hosts_.search + searchPath)
                                  .query("clientApplication", "Software")
                                  .query("media", "software")
                                  .query("term", term)
                                  .build());
    request.setHeader("X-Apple-Store-Front",
                      std::to_string(storefront) + "," + std::to_string(searchDeviceCode(device)));
    request.setHeader("User-Agent", appStoreUserAgent);
    request.setHeader("Accept", "application/json");
    const HTTPResponse response = send(std::move(request), storeLimiter_, std::move(stop));
    if (response.status != 200)
        throw LumoError::http(response.status, "Store search failed for " + quoted(term) + ".");
    return readSearch(response.body);
}

std::vector<std::string> PublicStore::hints(std::string_view term, std::string_view country,
                                            std::stop_token stop) {
    const int64_t storefront = searchStorefront(country);
    HTTPRequest request = get(URLBuilder(hosts_.search + hintsPath)
                                  .query("clientApplication", "Software")
                                  .query("term", term)
                                  .build());
    request.setHeader("X-Apple-Store-Front", std::to_string(storefront) + ",29");
    request.setHeader("Accept", "application/x-plist, application/xml");
    const HTTPResponse response = send(std::move(request), storeLimiter_, std::move(stop));
    if (response.status != 200)
        throw LumoError::http(response.status, "Suggestions failed for " + quoted(term) + ".");
    return readHints(response.body);
}

std::vector<StoreApp> PublicStore::lookup(const std::vector<int64_t>& ids, std::string_view country,
                                          std::stop_token stop) {
    if (ids.empty()) return {};
    const std::string code = lookupCountry(country);
    std::vector<int64_t> distinct;
    std::unordered_set<int64_t> seen;
    for (const int64_t id : ids)
        if (seen.insert(id).second) distinct.push_back(id);

    std::vector<StoreApp> apps;
    for (std::size_t start = 0; start < distinct.size(); start += lookupBatchSize) {
        const std::size_t end = std::min(distinct.size(), start + lookupBatchSize);
        const std::vector<int64_t> batch(distinct.begin() + std::ptrdiff_t(start),
                                         distinct.begin() + std::ptrdiff_t(end));
        std::vector<StoreApp> found = lookupBatch(batch, code, stop);
        apps.insert(apps.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return apps;
}

std::vector<StoreApp> PublicStore::lookupBatch(const std::vector<int64_t>& batch, const std::string& country,
                                               std::stop_token stop) {
    std::string idList;
    for (const int64_t id : batch) {
        if (!idList.empty()) idList += ',';
        idList += std::to_string(id);
    }
    const HTTPResponse response = send(
        get(URLBuilder(hosts_.lookup + lookupPath).query("id", idList).query("country", country).build()),
        lookupLimiter_, std::move(stop));
    if (response.status != 200) throw LumoError::http(response.status, "App lookup failed.");

    std::vector<StoreApp> apps = readLookup(response.body);
    std::unordered_map<int64_t, std::size_t> position;
    for (std::size_t i = 0; i < batch.size(); ++i)
        position.emplace(batch[i], i);
    const auto positionOf = [&](const StoreApp& app) {
        const auto found = position.find(app.id);
        return found == position.end() ? 0 : found->second;
    };
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const StoreApp& a, const StoreApp& b) { return positionOf(a) < positionOf(b); });
    return apps;
}

std::vector<StoreApp> PublicStore::developerApps(int64_t appID, std::string_view country,
                                                 std::stop_token stop) {
    lookupCountry(country);
    const std::string id = std::to_string(appID);
    const HTTPResponse first = send(get(URLBuilder(hosts_.lookup + lookupPath)
                                            .query("id", id)
                                            .query("entity", "software")
                                            .query("country", country)
                                            .build()),
                                    lookupLimiter_, stop);
    if (first.status != 200) throw LumoError::http(first.status, "App lookup failed.");
    const nlohmann::json answer = nlohmann::json::parse(first.body);
    if (!answer.is_object()) return {};
    const nlohmann::json* results = answerFields::objectList(answer, "results");
    if (!results || results->empty()) return {};
    const auto artist = answerFields::wholeNumberAt(results->front(), "artistId");
    if (!artist) return {};

    const HTTPResponse second = send(get(URLBuilder(hosts_.lookup + lookupPath)
                                             .query("id", std::to_string(*artist))
                                             .query("entity", "software")
                                             .query("limit", "200")
                                             .query("country", country)
                                             .build()),
                                     lookupLimiter_, std::move(stop));
    if (second.status != 200) throw LumoError::http(second.status, "App lookup failed.");
    return readLookup(second.body);
}

std::optional<std::string> PublicStore::appPage(int64_t appID, std::string_view country,
                                                std::stop_token stop) {
    const std::string code = lookupCountry(country);
    HTTPRequest request =
        get(URLBuilder(hosts_.web).path(code).path("app").path("id" + std::to_string(appID)).build());
    request.setHeader("User-Agent", browserUserAgent);
    // The page address may lead on to the app's named page; no credentials travel with it.
    request.followRedirects = true;
    const HTTPResponse response = send(std::move(request), lookupLimiter_, std::move(stop));
    if (response.status != 200) return std::nullopt;
    return CompetitorWords::pageSubtitle(Text::repairedUTF8(response.body));
}

std::vector<int64_t> PublicStore::readSearch(std::string_view body) {
    const nlohmann::json answer = nlohmann::json::parse(body);
    if (!answer.is_object()) throw LumoError::badData("search");
    const auto pageData = answer.find("pageData");
    if (pageData == answer.end() || !pageData->is_object()) return {};
    const nlohmann::json* bubbles = answerFields::objectList(*pageData, "bubbles");
    if (!bubbles || bubbles->empty()) return {};
    const auto software = std::find_if(bubbles->begin(), bubbles->end(), [](const nlohmann::json& bubble) {
        const auto name = bubble.find("name");
        return name != bubble.end() && name->is_string() && name->get_ref<const std::string&>() == "software";
    });
    const nlohmann::json& bubble = software != bubbles->end() ? *software : bubbles->front();
    const nlohmann::json* results = answerFields::objectList(bubble, "results");
    if (!results) return {};
    std::vector<int64_t> ids;
    ids.reserve(results->size());
    for (const auto& result : *results)
        if (const auto id = resultID(result)) ids.push_back(*id);
    return ids;
}

std::vector<std::string> PublicStore::readHints(std::string_view body) {
    // A binary list is read as the same list in XML, so both forms meet one reader.
    const std::string converted = BinaryPropertyList::isBinary(body) ? BinaryPropertyList::asXML(body) : "";
    const std::string_view xml = converted.empty() ? body : std::string_view(converted);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    const pugi::xml_node root = propertyListRoot(document, parsed);
    if (std::string_view(root.name()) != "dict") throw LumoError::badData("hints");
    const pugi::xml_node list = dictionaryValue(root, "hints");
    if (std::string_view(list.name()) != "array") return {};
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling())
        if (entry.type() == pugi::node_element && std::string_view(entry.name()) != "dict") return {};
    std::vector<std::string> terms;
    for (pugi::xml_node entry = list.child("dict"); entry; entry = entry.next_sibling("dict")) {
        const pugi::xml_node term = dictionaryValue(entry, "term");
        if (std::string_view(term.name()) == "string") terms.push_back(stringValue(term));
    }
    return terms;
}

std::vector<StoreApp> PublicStore::readLookup(std::string_view body) {
    const nlohmann::json answer = nlohmann::json::parse(body);
    if (!answer.is_object()) throw LumoError::badData("lookup");
    const nlohmann::json* results = answerFields::objectList(answer, "results");
    if (!results) return {};
    std::vector<StoreApp> apps;
    apps.reserve(results->size());
    for (const auto& result : *results)
        if (auto app = StoreApp::fromLookup(result)) apps.push_back(std::move(*app));
    return apps;
}

} // namespace lumo
