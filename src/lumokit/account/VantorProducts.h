#pragma once

#include "account/VantorSyncClient.h"

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The app products of the member's workspace and their stars.
struct VantorProducts {
    VantorProducts() = delete;

    struct Product {
        struct AppStore {
            std::optional<std::string> trackId; // the App Store id, as text
            bool operator==(const AppStore&) const = default;
        };

        std::string id;
        std::string slug;
        std::string name;
        std::string type;
        bool isStarred = false;
        std::optional<std::string> iconUrl; // after reading: the resolved icon
        std::optional<std::map<std::string, std::string>> iconVariants;
        std::optional<std::string> status;
        std::optional<AppStore> appStore;

        // The App Store id when it is present and not empty.
        std::optional<std::string> trackID() const;

        bool operator==(const Product&) const = default;
    };

    // Largest icon accepted.
    static constexpr size_t maximumIconBytes = 2 * 1024 * 1024;

    // The workspace's app products in the service's order (one request, at most 200). Throws
    // SyncError::badResponse "products: ..." for an unreadable answer, else the client's errors.
    static std::vector<Product> list(const VantorSyncClient& client, std::stop_token stop = {});
    // The reading step of list: apps that are not archived, icons resolved against the base.
    // Throws std::invalid_argument (or the JSON library's error) describing what is wrong.
    static std::vector<Product> parse(std::string_view body, const std::optional<std::string>& base);
    static void setStarred(const std::string& productKey, bool starred, const VantorSyncClient& client,
                           std::stop_token stop = {});

    // A product's icon: fetched over https only and at most maximumIconBytes; none otherwise or
    // when the fetch fails (the sidebar then shows no icon).
    static std::optional<std::string> fetchIcon(const std::string& url, HTTPClient& http,
                                                std::stop_token stop = {});
};

} // namespace lumo
