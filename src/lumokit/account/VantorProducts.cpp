#include "account/VantorProducts.h"

#include "account/SyncError.h"
#include "base/ParsedURL.h"
#include "base/Text.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace lumo {

namespace {

using Product = VantorProducts::Product;

// An icon is small; one that does not arrive within half a minute is shown as missing.
constexpr std::chrono::seconds iconConnectTimeout{10};
constexpr std::chrono::seconds iconTimeout{30};

const nlohmann::json& member(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end())
        throw std::invalid_argument("missing \"" + std::string(key) + "\" in " + where);
    return *found;
}

std::string text(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto& value = member(object, key, where);
    if (!value.is_string())
        throw std::invalid_argument("\"" + std::string(key) + "\" in " + where + " is not text");
    return value.get<std::string>();
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* key,
                                        const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return text(object, key, where);
}

std::optional<std::map<std::string, std::string>> variants(const nlohmann::json& object,
                                                           const std::string& where) {
    const auto found = object.find("iconVariants");
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_object())
        throw std::invalid_argument("\"iconVariants\" in " + where + " is not an object");
    std::map<std::string, std::string> result;
    for (const auto& [platform, url] : found->items()) {
        if (!url.is_string()) throw std::invalid_argument("an icon variant in " + where + " is not text");
        result.emplace(platform, url.get<std::string>());
    }
    return result;
}

Product productFrom(const nlohmann::json& json, size_t index) {
    const std::string where = "product " + std::to_string(index + 1);
    if (!json.is_object()) throw std::invalid_argument(where + " is not an object");
    Product product;
    product.id = text(json, "id", where);
    product.slug = text(json, "slug", where);
    product.name = text(json, "name", where);
    product.type = text(json, "type", where);
    const auto& starred = member(json, "isStarred", where);
    if (!starred.is_boolean())
        throw std::invalid_argument("\"isStarred\" in " + where + " is not true or false");
    product.isStarred = starred.get<bool>();
    product.iconUrl = optionalText(json, "iconUrl", where);
    product.iconVariants = variants(json, where);
    product.status = optionalText(json, "status", where);
    if (const auto appStore = json.find("appStore"); appStore != json.end() && !appStore->is_null()) {
        if (!appStore->is_object())
            throw std::invalid_argument("\"appStore\" in " + where + " is not an object");
        product.appStore = Product::AppStore{optionalText(*appStore, "trackId", where + "'s appStore")};
    }
    return product;
}

void resolveIcon(Product& product, const std::optional<std::string>& base) {
    std::optional<std::string> candidate = product.iconUrl;
    if (product.iconVariants) {
        const auto ios = product.iconVariants->find("ios");
        if (ios != product.iconVariants->end()) candidate = ios->second;
    }
    if (!candidate || candidate->empty()) return;
    if (candidate->rfind("http", 0) == 0 || !base) {
        product.iconUrl = candidate;
        return;
    }
    const auto baseURL = ParsedURL::parse(*base);
    const auto resolved = baseURL ? ParsedURL::resolve(*candidate, *baseURL) : std::nullopt;
    product.iconUrl = resolved ? resolved->text() : *candidate;
}

} // namespace

std::optional<std::string> Product::trackID() const {
    if (!appStore || !appStore->trackId || appStore->trackId->empty()) return std::nullopt;
    return appStore->trackId;
}

std::vector<Product> VantorProducts::parse(std::string_view body, const std::optional<std::string>& base) {
    const auto page = nlohmann::json::parse(body);
    if (!page.is_object()) throw std::invalid_argument("the answer is not an object");
    const auto& products = member(page, "products", "the answer");
    if (!products.is_array()) throw std::invalid_argument("\"products\" is not a list");
    std::vector<Product> apps;
    for (size_t index = 0; index < products.size(); ++index) {
        auto product = productFrom(products[index], index);
        if (product.type != "app" || product.status == "archived") continue;
        resolveIcon(product, base);
        apps.push_back(std::move(product));
    }
    return apps;
}

std::vector<Product> VantorProducts::list(const VantorSyncClient& client, std::stop_token stop) {
    const auto url = client.memberURL("v1/products", {},
                                      {{"type", "app"},
                                       {"limit", "200"},
                                       {"includePriority", "false"},
                                       {"includeLatestUpdates", "false"},
                                       {"includeSupport", "false"}});
    const auto body = client.send(VantorSyncClient::memberRequest("GET", url), stop);
    try {
        return parse(body, client.baseURL);
    } catch (const std::exception& error) {
        throw SyncError::badResponse(std::string("products: ") + error.what());
    }
}

void VantorProducts::setStarred(const std::string& productKey, bool starred, const VantorSyncClient& client,
                                std::stop_token stop) {
    const auto url = client.memberURL("v1/products", {productKey});
    client.send(VantorSyncClient::memberRequest("PATCH", url,
                                                starred ? R"({"isStarred":true})" : R"({"isStarred":false})"),
                stop);
}

std::optional<std::string> VantorProducts::fetchIcon(const std::string& url, HTTPClient& http,
                                                     std::stop_token stop) {
    const auto parsed = ParsedURL::parse(url);
    if (!parsed || !parsed->scheme || !parsed->hasHost()) return std::nullopt;
    const std::string scheme = Text::lowercased(*parsed->scheme);
    if (scheme != "https" && !(scheme == "http" && parsed->isLoopback())) return std::nullopt;
    HTTPRequest request;
    request.url = url;
    request.maxResponseBytes = maximumIconBytes;
    request.setTimeouts(iconConnectTimeout, iconTimeout, iconTimeout);
    try {
        auto response = http.send(request, stop);
        if (response.status < 200 || response.status > 299) return std::nullopt;
        return std::move(response.body);
    } catch (const TransportError&) {
        return std::nullopt;
    }
}

} // namespace lumo
