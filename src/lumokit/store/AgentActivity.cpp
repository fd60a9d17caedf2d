#include "store/AgentActivity.h"

#include "base/Text.h"
#include "base/RecordJSON.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace lumo {

namespace {

const std::map<std::string, std::string>& stepTable() {
    static const auto* table = [] {
        auto* table = new std::map<std::string, std::string>;
        const std::pair<const char*, std::set<std::string>> steps[] = {
            {"overview",
             {"release_plan", "list_apps", "account_apps", "track_app", "set_countries", "get_app_context",
              "set_glossary", "get_listing", "storefronts", "record_release"}},
            {"pricing", {"get_price_suggestions"}},
            {"appText",
             {"set_string_catalog", "app_text_status", "get_strings", "submit_strings", "get_work_size",
              "get_code_fix_brief"}},
            {"screenshots",
             {"screenshot_flow", "file_captures", "screenshot_brief", "check_screenshots",
              "screenshot_text_space", "review_screenshots", "render_screenshots", "propose_screenshot_copy",
              "get_screenshot_copy", "competitor_screenshots"}},
            {"languages", {"propose_purchase_text", "get_review_queue", "submit_review"}},
        };
        for (const auto& [step, tools] : steps)
            for (const auto& tool : tools)
                table->emplace(tool, step);
        return table;
    }();
    return *table;
}

const std::map<std::string, std::string>& labelTable() {
    static const auto* table = new std::map<std::string, std::string>{
        {"release_plan", "Read the release plan"},
        {"get_price_suggestions", "Read price suggestions"},
        {"propose_listing", "Wrote a listing draft"},
        {"get_proposals", "Read listing drafts"},
        {"submit_review", "Reviewed"},
        {"get_review_queue", "Read the review queue"},
        {"research_keywords", "Researched keywords"},
        {"suggest", "Read App Store suggestions"},
        {"competitor_words", "Read competitors' words"},
        {"get_audit", "Scored the listing"},
        {"get_board", "Read keyword ranks"},
        {"drop_keyword", "Stopped tracking a keyword"},
        {"propose_purchase_text", "Wrote purchase text"},
        {"get_strings", "Read app text"},
        {"submit_strings", "Translated app text"},
        {"app_text_status", "Checked app text"},
        {"get_work_size", "Sized the work"},
        {"get_code_fix_brief", "Read the code-change brief"},
        {"set_string_catalog", "Linked the app's text"},
        {"screenshot_flow", "Checked the screenshot steps"},
        {"propose_screenshot_copy", "Wrote screenshot words"},
        {"get_screenshot_copy", "Read screenshot words"},
        {"file_captures", "Filed app captures"},
        {"check_screenshots", "Checked screenshots"},
        {"review_screenshots", "Reviewed screenshots"},
        {"render_screenshots", "Rendered screenshots"},
        {"screenshot_brief", "Read the screenshot brief"},
        {"get_app_context", "Read the app's context"},
        {"get_listing", "Read the live listing"},
        {"track_app", "Started tracking an app"},
    };
    return *table;
}

// The last non-empty "-"-separated part of a locale, or the whole locale when it has none.
std::string regionOf(const std::string& locale) {
    std::string last;
    size_t start = 0;
    while (start <= locale.size()) {
        const auto end = std::min(locale.find('-', start), locale.size());
        if (end > start) last = locale.substr(start, end - start);
        start = end + 1;
    }
    return last.empty() ? locale : last;
}

std::string valueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::optional<std::string> textArgument(const nlohmann::json& arguments, const char* key) {
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::string firstNonEmptyLine(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        if (end > start) return text.substr(start, end - start);
        start = end + 1;
    }
    return {};
}

void appendCounts(std::vector<std::string>& parts, const nlohmann::json& arguments) {
    const std::pair<const char*, const char*> counted[] = {
        {"terms", "terms"}, {"reviews", "items"}, {"items", "items"}, {"strings", "strings"}};
    for (const auto& [key, noun] : counted) {
        const auto found = arguments.find(key);
        if (found != arguments.end() && found->is_array() && !found->empty())
            parts.push_back(std::to_string(found->size()) + " " + noun);
    }
}

} // namespace

AgentActivity AgentActivity::decode(const SQLite::Row& row) {
    AgentActivity activity;
    activity.id = row.intValue("id").value_or(0);
    activity.at = row.doubleValue("at").value_or(0);
    activity.agent = row.textValue("agent").value_or("");
    activity.tool = row.textValue("tool").value_or("");
    activity.appID = row.textValue("app_id");
    activity.summary = row.textValue("summary").value_or("");
    activity.ok = row.intValue("ok") == 1;
    activity.step = row.textValue("step").value_or("overview");
    return activity;
}

std::string AgentActivity::stepFor(const std::string& tool, const std::optional<std::string>& locale,
                                   const std::optional<std::string>& country, const std::string& mainLocale) {
    if (const auto found = stepTable().find(tool); found != stepTable().end()) return found->second;
    if (locale) return Text::lowercased(*locale) == Text::lowercased(mainLocale) ? "english" : "languages";
    if (country) {
        const std::string region = Text::lowercased(regionOf(mainLocale));
        const std::string code = Text::lowercased(*country);
        return code == region || (region == "en" && code == "us") ? "english" : "languages";
    }
    return "english";
}

std::string AgentActivity::label(const std::string& tool) {
    if (const auto found = labelTable().find(tool); found != labelTable().end()) return found->second;
    std::string spaced = tool;
    for (char& c : spaced)
        if (c == '_') c = ' ';
    const std::string first = Text::graphemePrefix(spaced, 1);
    return Text::uppercased(first) + spaced.substr(first.size());
}

std::string AgentActivity::summaryFor(const std::string& tool, const nlohmann::json& arguments,
                                      const std::optional<std::string>& error) {
    std::vector<std::string> parts{label(tool)};
    if (arguments.is_object()) {
        if (auto locale = textArgument(arguments, "locale")) parts.push_back(*locale);
        if (auto country = textArgument(arguments, "country")) parts.push_back(Text::uppercased(*country));
        if (const auto locales = arguments.find("locales");
            locales != arguments.end() && locales->is_array()) {
            parts.push_back(locales->size() == 1 ? valueText(locales->front())
                                                 : std::to_string(locales->size()) + " languages");
        }
        if (const auto id = arguments.find("proposal_id"); id != arguments.end())
            parts.push_back("#" + valueText(*id));
        appendCounts(parts, arguments);
    }
    std::string line = parts.front();
    for (size_t i = 1; i < parts.size(); ++i)
        line += " \u00b7 " + parts[i];
    if (error) line += " \u2014 failed: " + Text::graphemePrefix(firstNonEmptyLine(*error), 120);
    return line;
}

nlohmann::json AgentActivity::toJSON() const {
    nlohmann::json json = {{"id", id}, {"at", recordjson::dateText(at)}, {"agent", agent}, {"tool", tool}};
    recordjson::putOptional(json, "appID", appID);
    json["summary"] = summary;
    json["ok"] = ok;
    json["step"] = step;
    return json;
}

AgentActivity AgentActivity::fromJSON(const nlohmann::json& json) {
    using namespace recordjson;
    constexpr const char* record = "The agent activity";
    requireObject(json, record);
    return AgentActivity{requiredInteger(json, record, "id"), requiredDate(json, record, "at"),
                         requiredText(json, record, "agent"), requiredText(json, record, "tool"),
                         optionalText(json, record, "appID"), requiredText(json, record, "summary"),
                         requiredBool(json, record, "ok"),    requiredText(json, record, "step")};
}

} // namespace lumo
