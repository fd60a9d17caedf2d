#pragma once

#include "base/Clock.h"
#include "impact/VisibilityImpact.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumo {

class LumoStore;
struct Release;
struct VantorSyncClient;

// The web service's own measurement of how an app's discovery and first downloads moved after each
// listing change, the records its two answers decode into, their conversion into a VisibilityImpact
// (source vantor) and the client that fetches them and keeps the last good answer of a release as an
// offline copy in the app's settings. Days are "yyyy-MM-dd" texts of UTC; JSON keys are the field names.
struct VantorImpact {
    VantorImpact() = delete;

    // JSON arrays of numbers; in the gapped form an entry may be null (absent).
    using Numbers = std::vector<double>;
    using GappedNumbers = std::vector<std::optional<double>>;
    // A JSON value that is either text or a number.
    using Codable2 = std::variant<std::string, double>;

    // Longest answer body, and most entries in any one list or map of an answer.
    static constexpr std::size_t maxAnswerBytes = 8u << 20;
    static constexpr std::size_t maxEntries = 10'000;
    // Longest app or change id placed into a request.
    static constexpr std::size_t maxIDBytes = 200;

    // Why the service has no numbers.
    enum class Miss { notSynced, notWorkedOut, changeNotFound, other };
    // None for any text but the four the service sends.
    static std::optional<Miss> missNamed(std::string_view text);
    static std::string_view missText(Miss miss);

    // An answer, or why there is none.
    template <typename T> class Result {
    public:
        static Result found(T value) { return Result(std::move(value)); }
        static Result missing(Miss miss) { return Result(miss); }
        // None when missing.
        const T* value() const { return std::get_if<T>(&value_); }
        std::optional<Miss> miss() const {
            const Miss* miss = std::get_if<Miss>(&value_);
            return miss ? std::optional<Miss>(*miss) : std::nullopt;
        }

    private:
        explicit Result(std::variant<T, Miss> value) : value_(std::move(value)) {}
        std::variant<T, Miss> value_;
    };

    // Day counts per report family.
    struct Days {
        int64_t discovery = 0;
        int64_t downloads = 0;
        std::optional<int64_t> sales;

        bool operator==(const Days&) const = default;
        nlohmann::json toJSON() const;
        static Days fromJSON(const nlohmann::json& json);
    };

    // A baseline day left out as unusual.
    struct Excluded {
        std::string day;
        double pageViews = 0; // the day's outside page views
        double normal = 0;    // those of a usual baseline day
        // Each list starts with the territory code, then further values.
        std::optional<std::vector<std::vector<Codable2>>> territories;

        bool operator==(const Excluded&) const = default;
        nlohmann::json toJSON() const;
        static Excluded fromJSON(const nlohmann::json& json);
    };

    // (before, after) totals of the territories the change touched and of all others.
    struct Metric {
        std::optional<GappedNumbers> affected;
        std::optional<GappedNumbers> baseline;

        bool operator==(const Metric&) const = default;
        nlohmann::json toJSON() const;
        static Metric fromJSON(const nlohmann::json& json);
    };

    // One measurement window of a change.
    struct Window {
        int64_t days = 0;
        Days daysAfter;
        std::optional<Days> beforeDays; // when absent, as daysAfter
        std::string beforeEnd;
        std::string afterStart;
        std::optional<std::vector<Excluded>> excludedDays;
        std::optional<std::map<std::string, Metric>> metrics;
        std::optional<bool> complete;

        bool operator==(const Window&) const = default;
        // The service's after days cover the whole window.
        bool isFull() const { return daysAfter.discovery >= days; }
        nlohmann::json toJSON() const;
        static Window fromJSON(const nlohmann::json& json);
    };

    // One listing change of the app.
    struct Change {
        std::string id;
        std::string kind; // "listing", "keywords", "screenshots" or a lesser kind
        std::optional<std::string> version;
        std::optional<std::string> liveDay;
        std::optional<std::vector<std::string>> newLocales;
        std::optional<std::map<std::string, Window>> windows;
        std::optional<std::vector<std::string>> territories;
        std::optional<std::string> verdict;

        bool operator==(const Change&) const = default;
        nlohmann::json toJSON() const;
        static Change fromJSON(const nlohmann::json& json);
    };

    // The app's daily totals over all territories; entry i of each series is the day start + i.
    struct Daily {
        std::string start;
        std::string end;
        GappedNumbers impressions;
        GappedNumbers searchImpressions;
        GappedNumbers pageViews;
        GappedNumbers downloads;
        std::optional<std::vector<std::string>> leftOut;

        bool operator==(const Daily&) const = default;
        nlohmann::json toJSON() const;
        static Daily fromJSON(const nlohmann::json& json);
    };

    // The answer for one app.
    struct Model {
        // The last day each report family covers.
        struct ReportDates {
            std::optional<std::string> discovery;
            std::optional<std::string> downloads;
            std::optional<std::string> sales;

            bool operator==(const ReportDates&) const = default;
            nlohmann::json toJSON() const;
            static ReportDates fromJSON(const nlohmann::json& json);
        };

        std::optional<std::string> computedAt;
        std::vector<Change> changes;
        std::optional<Daily> daily;
        std::optional<ReportDates> reportedThrough;

        bool operator==(const Model&) const = default;
        nlohmann::json toJSON() const;
        static Model fromJSON(const nlohmann::json& json);
    };

    // One territory's (before, after) totals in one window.
    struct Territory {
        // Entry 0 for the baseline, the last for the period after; above 0 means reported.
        struct Reported {
            Numbers discovery;
            Numbers downloads;

            bool operator==(const Reported&) const = default;
            nlohmann::json toJSON() const;
            static Reported fromJSON(const nlohmann::json& json);
        };

        std::string territory; // any letter case
        std::optional<bool> affected;
        Numbers impressions;
        Numbers pageViews;
        Numbers downloads;
        std::optional<Numbers> salesUnits;
        std::optional<Reported> reported;

        bool operator==(const Territory&) const = default;
        nlohmann::json toJSON() const;
        static Territory fromJSON(const nlohmann::json& json);
    };

    struct DetailWindow {
        std::vector<Territory> territories;

        bool operator==(const DetailWindow&) const = default;
        nlohmann::json toJSON() const;
        static DetailWindow fromJSON(const nlohmann::json& json);
    };

    // The answer for one change: per window name, every territory.
    struct ChangeDetail {
        std::string id;
        std::map<std::string, DetailWindow> windows;

        bool operator==(const ChangeDetail&) const = default;
        nlohmann::json toJSON() const;
        static ChangeDetail fromJSON(const nlohmann::json& json);
    };

    // The offline copy of one release's answer: the model with only the picked change, its detail, and
    // when it was saved (seconds since 1970; in JSON seconds since 2001-01-01).
    struct Snapshot {
        Model model;
        ChangeDetail detail;
        double savedAt = 0;

        bool operator==(const Snapshot&) const = default;
        nlohmann::json toJSON() const;
        static Snapshot fromJSON(const nlohmann::json& json);
    };

    // --- Turning an answer into a VisibilityImpact (VantorImpactConversion.cpp) ---

    // The release's visibility as the service measured it, in the window pickWindow chooses; none without
    // a live day or a window both answers have.
    static std::optional<VisibilityImpact> makeImpact(const Model& model, const Change& change,
                                                      const std::map<std::string, DetailWindow>& detailWindows,
                                                      const std::set<std::string>& newLanguageCountries);
    // The longest full window, else "7", else the longest; none without windows.
    static std::optional<std::string> pickWindow(const Change& change);
    enum class MetricList { affected, baseline };
    // The (before, after) of a metric's list when it has exactly two present entries.
    static std::optional<std::pair<double, double>> metricPair(const std::map<std::string, Metric>& metrics,
                                                               const std::string& key, MetricList list);
    // The day `days` later; a text that is no day comes back unchanged.
    static std::string shiftDay(const std::string& day, int64_t days);

    // --- Fetching and the offline copy (VantorImpactClient.cpp) ---

    // The release measured by the service: fresh, or from the release's offline copy (cachedAt set) when
    // the service cannot be reached or answers 408, 429 or 5xx. `serviceApp` is the app's App Store
    // Connect id when it has one, else its id. Throws the store's, token provider's and transport's
    // errors and SyncError.
    static Result<VisibilityImpact> load(LumoStore& store, const VantorSyncClient& client,
                                         const std::string& appID, const std::string& serviceApp,
                                         const Release& release, const Clock& clock = SystemClock::shared(),
                                         std::stop_token stop = {});
    static Result<Model> fetchModel(const std::string& serviceApp, const VantorSyncClient& client,
                                    std::stop_token stop = {});
    static Result<ChangeDetail> fetchDetail(const std::string& serviceApp, const std::string& changeID,
                                            const VantorSyncClient& client, std::stop_token stop = {});
    // The change measured for a version: of kind "listing", else "keywords", else "screenshots", else
    // the first; only changes with that version and a live day count.
    static std::optional<Change> pickChange(const std::string& version, const Model& model);
    // A server answer worth falling back on the offline copy for: 408, 429 or 5xx.
    static bool isTransient(const std::exception& error);
    // "visibilityCache:" + SHA-256 of (base URL "|" workspace) + ":" + version; none without a workspace.
    static std::optional<std::string> cacheKey(const VantorSyncClient& client, const std::string& version);
};

} // namespace lumo
