#pragma once

#include "fakes/FakeHTTPServer.h"
#include "research/PublicStore.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo::testing {

// A loopback fake of the public App Store: search, hints, lookup and app pages, answered from
// what the test scripted. Unscripted search terms find nothing, unscripted hint prefixes suggest
// nothing, unknown ids are not in a lookup and unknown pages are 404.
//
//     FakeAppStore appStore;
//     appStore.setSearch("chess", {3, 1, 2});
//     appStore.addApp(FakeAppStore::app(1, "Chess Pro", 1200));
//     PublicStore store(appStore.client(), appStore.hosts(), pacing);
//
// Any answer can still be replaced through server().on(...) for the error cases.
class FakeAppStore {
public:
    static constexpr const char* searchPath = "/WebObjects/MZStore.woa/wa/search";
    static constexpr const char* hintsPath = "/WebObjects/MZSearchHints.woa/wa/hints";
    static constexpr const char* lookupPath = "/lookup";

    FakeAppStore();

    FakeHTTPServer& server() { return server_; }
    // Every endpoint on this fake.
    PublicStore::Hosts hosts() const;
    // A real curl client, shared by the stores a test builds.
    std::shared_ptr<HTTPClient> client() const { return client_; }

    void setSearch(const std::string& term, std::vector<int64_t> ids);
    void setHints(const std::string& prefix, std::vector<std::string> hints);
    // A lookup result as the service writes it; it is found by its "trackId".
    void addApp(nlohmann::json result);
    // The developer record and apps that a developer-apps lookup of `artistID` answers.
    void setDeveloper(int64_t artistID, std::vector<int64_t> appIDs);
    void setPage(const std::string& country, int64_t id, std::string html, int status = 200);

    // A lookup result of an app with the keys the service always writes.
    static nlohmann::json app(int64_t id, const std::string& name, int64_t ratings,
                              const std::string& seller = "Maker Ltd");
    static std::string searchAnswer(const std::vector<int64_t>& ids);
    static std::string hintsAnswer(const std::vector<std::string>& hints);
    static std::string lookupAnswer(const std::vector<nlohmann::json>& results);
    static std::string page(const std::string& name, const std::string& subtitle);

    std::vector<RecordedRequest> requests() const { return server_.requests(); }
    std::vector<RecordedRequest> requests(const std::string& path) const;

private:
    FakeResponse answerLookup(const RecordedRequest& request) const;

    FakeHTTPServer server_;
    std::shared_ptr<HTTPClient> client_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<int64_t>> searches_;
    std::map<std::string, std::vector<std::string>> hints_;
    std::map<int64_t, nlohmann::json> apps_;
    std::map<int64_t, std::vector<int64_t>> developers_;
};

} // namespace lumo::testing
