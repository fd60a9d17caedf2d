#include "asc/AppStoreConnect.h"
#include "base/Gzip.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"
#include "base/TSV.h"
#include "base/Text.h"
#include "store/VisibilityRow.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <tuple>

namespace lumo {

namespace {

// The part of a later segment that follows its header row; nothing when it is only a header.
std::string_view afterHeaderRow(std::string_view part) {
    const auto lines = TSVTable::lines(part);
    if (lines.size() < 2) return {};
    return part.substr(static_cast<std::size_t>(lines[1].data() - part.data()));
}

bool endsWithLineBreak(const std::string& text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

} // namespace

void AppStoreConnect::startAnalyticsReports(const std::string& appID) {
    const nlohmann::json body = {
        {"data",
         {{"type", "analyticsReportRequests"},
          {"attributes", {{"accessType", "ONGOING"}}},
          {"relationships", {{"app", {{"data", {{"type", "apps"}, {"id", appID}}}}}}}}}};
    try {
        send("/v1/analyticsReportRequests", "POST", body.dump());
    } catch (const LumoError& error) {
        // Apple already prepares reports for the app.
        if (error.kind() != LumoError::Kind::http || error.status() != 409) throw;
    }
}

std::vector<AnalyticsReportRequest> AppStoreConnect::analyticsReportRequests(const std::string& appID) {
    std::vector<AnalyticsReportRequest> requests;
    for (const Resource& resource : all("/v1/apps/" + segment(appID) +
                                        "/analyticsReportRequests?fields[analyticsReportRequests]=accessType,"
                                        "stoppedDueToInactivity&limit=50")) {
        const JSONValue* stopped = resource.attribute("stoppedDueToInactivity");
        requests.push_back({resource.id, resource.string("accessType").value_or(""),
                            stopped && stopped->is_boolean() && stopped->get<bool>()});
    }
    return requests;
}

std::optional<std::string> AppStoreConnect::analyticsReportID(const std::string& requestID,
                                                              VisibilityReport report) {
    const auto reports = all("/v1/analyticsReportRequests/" + segment(requestID) +
                             "/reports?filter[category]=" + std::string(reportCategory(report)) +
                             "&fields[analyticsReports]=name&limit=200");
    for (const Resource& resource : reports)
        if (resource.string("name") == appleReportName(report)) return resource.id;
    return std::nullopt;
}

std::vector<AnalyticsInstance> AppStoreConnect::analyticsInstances(const std::string& reportID) {
    std::vector<AnalyticsInstance> instances;
    for (const Resource& resource : all("/v1/analyticsReports/" + segment(reportID) +
                                        "/instances?filter[granularity]=DAILY&limit=200")) {
        if (auto processed = resource.string("processingDate"))
            instances.push_back({resource.id, std::move(*processed)});
    }
    std::sort(instances.begin(), instances.end(), [](const AnalyticsInstance& a, const AnalyticsInstance& b) {
        return std::tie(a.processingDate, a.id) < std::tie(b.processingDate, b.id);
    });
    return instances;
}

std::string AppStoreConnect::analyticsInstanceText(const std::string& instanceID,
                                                   const ReportLimits& limits) {
    const std::string what = "A file of App Analytics report instance " + instanceID;
    std::string text;
    for (const Resource& segmentResource :
         all("/v1/analyticsReportInstances/" + segment(instanceID) + "/segments?limit=200")) {
        const auto url = segmentResource.string("url");
        const auto origin = url ? APIOrigin::parse(*url) : std::nullopt;
        if (!origin) continue;
        // The link itself authorises the download: it is never shown, and it must not leave https.
        if (!origin->admits(*url))
            throw LumoError::badData(
                "App Store Connect gave a download link for App Analytics report instance " + instanceID +
                " that is not https, so the report was not read.");
        HTTPRequest request;
        request.url = *url;
        request.maxResponseBytes = limits.downloadBytes;
        // A file of many megabytes may take minutes, never without a byte for a minute.
        request.setTimeouts(std::chrono::seconds{10}, std::chrono::seconds{60}, std::chrono::minutes{10});
        HTTPResponse response = http_->send(request);
        if (response.status < 200 || response.status > 299)
            throw LumoError::http(response.status, "Report file download failed.");
        const std::size_t room = limits.textBytes - std::min(limits.textBytes, text.size());
        auto inflated = gunzip(response.body, room, what);
        if (!inflated && response.body.size() > room)
            throw LumoError::badData(what + " is larger than " + std::to_string(limits.textBytes) +
                                     " bytes, so nothing of it was stored.");
        const std::string part = Text::repairedUTF8(inflated ? *inflated : response.body);
        // An empty segment (no bytes, or gzip of nothing) holds no line to add.
        if (TSVTable::lines(part).empty()) continue;
        if (!VisibilityRow::hasHeader(part))
            throw LumoError::badData(what +
                                     " has no header row, so nothing of it was stored. Try again later.");
        if (text.empty()) {
            text = part;
            continue;
        }
        const std::string_view lines = afterHeaderRow(part);
        if (lines.empty()) continue;
        if (!endsWithLineBreak(text)) text += '\n';
        text += lines;
    }
    return text;
}

} // namespace lumo
