#include "store/KeywordCheck.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <mutex>

namespace lumo {

using namespace recordjson;

nlohmann::json KeywordCheck::TopApp::toJSON() const {
    nlohmann::json json = {{"id", id}, {"name", name}, {"ratings", ratings}, {"usesTerm", usesTerm}};
    putOptional(json, "rating", rating);
    putOptional(json, "seller", seller);
    return json;
}

KeywordCheck::TopApp KeywordCheck::TopApp::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The top app";
    requireObject(json, record);
    return {requiredInteger(json, record, "id"),      requiredText(json, record, "name"),
            requiredInteger(json, record, "ratings"), requiredBool(json, record, "usesTerm"),
            optionalNumber(json, record, "rating"),   optionalText(json, record, "seller")};
}

struct KeywordCheck::TopApps::Shared {
    std::string text;
    std::vector<TopApp> apps;
    std::once_flag decoded;
};

KeywordCheck::TopApps::TopApps(std::vector<TopApp> apps) : shared_(std::make_shared<Shared>()) {
    shared_->apps = std::move(apps);
    std::call_once(shared_->decoded, [] {});
}

KeywordCheck::TopApps KeywordCheck::TopApps::fromStoredText(std::string text) {
    TopApps apps;
    apps.shared_ = std::make_shared<Shared>();
    apps.shared_->text = std::move(text);
    return apps;
}

const std::vector<KeywordCheck::TopApp>& KeywordCheck::TopApps::list() const {
    static const std::vector<TopApp> none;
    if (!shared_) return none;
    Shared& shared = *shared_;
    std::call_once(shared.decoded, [&shared] {
        shared.apps = TopApp::listFromText(shared.text).value_or(std::vector<TopApp>{});
        shared.text = std::string();
    });
    return shared.apps;
}

void KeywordCheck::TopApps::push_back(TopApp app) {
    // Copies share their list: a change works on a list of its own.
    if (!shared_ || shared_.use_count() > 1) *this = TopApps(list());
    shared_->apps.push_back(std::move(app));
}

nlohmann::json KeywordCheck::toJSON() const {
    nlohmann::json apps = nlohmann::json::array();
    for (const auto& app : topApps)
        apps.push_back(app.toJSON());
    nlohmann::json json = {{"term", term},
                           {"country", country},
                           {"checkedAt", dateText(checkedAt)},
                           {"resultCount", resultCount},
                           {"popularity", popularity},
                           {"difficulty", difficulty},
                           {"topApps", std::move(apps)}};
    putOptional(json, "rank", rank);
    putOptional(json, "rivalRanks", rivalRanks);
    return json;
}

KeywordCheck KeywordCheck::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The keyword check";
    requireObject(json, record);
    std::vector<TopApp> apps;
    for (const auto& app : requiredArray(json, record, "topApps"))
        apps.push_back(TopApp::fromJSON(app));
    std::optional<std::map<std::string, int64_t>> rivals;
    if (const auto found = json.find("rivalRanks"); found != json.end() && !found->is_null()) {
        if (!found->is_object())
            throw LumoError::badData("The keyword check has \"rivalRanks\" that are not a map.");
        rivals.emplace();
        for (const auto& [id, rank] : found->items())
            (*rivals)[id] = wholeNumber(rank, record, "rivalRanks");
    }
    return {requiredText(json, record, "term"),
            requiredText(json, record, "country"),
            requiredDate(json, record, "checkedAt"),
            optionalInteger(json, record, "rank"),
            requiredInteger(json, record, "resultCount"),
            requiredInteger(json, record, "popularity"),
            requiredInteger(json, record, "difficulty"),
            std::move(apps),
            std::move(rivals)};
}

} // namespace lumo
