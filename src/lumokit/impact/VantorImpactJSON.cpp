/*
 * Reads the service's answers and the saved snapshot from JSON into the VantorImpact records, and
 * writes the records back in the same shape. Each fromJSON first requires an object, then reads
 * its members and hands nested records to their own fromJSON, so one bad entry deep inside fails
 * the whole answer with a LumoError. The small helpers at the top treat null like a missing member
 * and hold the lists and maps read through them to maxEntries. Writing and reading must stay in
 * step, because a snapshot written by toJSON is later read by the same fromJSON as a fresh answer.
 */
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "impact/VantorImpact.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using namespace recordjson;
using json = nlohmann::json;

// The snapshot keeps its save time the way the service's other clients write dates: seconds since
// 2001-01-01 00:00:00 UTC.
constexpr double secondsFrom1970To2001 = 978'307'200;

// The value under the key; none when missing or null.
const json* impactMember(const json& object, const char* key) {
    // The pointer leads into the parsed document and is valid only while that document lives and
    // stays unchanged.
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// An array of at most maxEntries entries, or an object of at most as many members.
const json& impactBounded(const json& value, const char* record, const char* key, bool object) {
    if (object ? !value.is_object() : !value.is_array())
        throw LumoError::badData(std::string(record) + " has a \"" + key + "\" that is not " +
                                 (object ? "an object." : "a list."));
    // The size is tested before anything is converted, so the reserve calls further on work with a
    // bounded count. A list of exactly maxEntries entries passes, and one more throws.
    if (value.size() > VantorImpact::maxEntries)
        throw LumoError::badData(std::string(record) + " has more than " +
                                 std::to_string(VantorImpact::maxEntries) + " entries in \"" + key + "\".");
    return value;
}

// Only a missing or null member gives no list. A member of another type still throws, so a
// malformed answer isn't mistaken for one that leaves the list out.
const json* impactOptionalList(const json& object, const char* record, const char* key) {
    const json* value = impactMember(object, key);
    return value ? &impactBounded(*value, record, key, false) : nullptr;
}

// An empty list satisfies this. What fails is a list that is missing, null, of the wrong type or
// too long.
const json& impactRequiredList(const json& object, const char* record, const char* key) {
    const json* value = impactOptionalList(object, record, key);
    if (!value) throw LumoError::badData(std::string(record) + " has no \"" + key + "\".");
    return *value;
}

double impactNumber(const json& value, const char* record, const char* key) {
    if (!value.is_number())
        throw LumoError::badData(std::string(record) + " has a \"" + key + "\" entry that is not a number.");
    // Whole numbers are accepted too and become doubles, which hold integers exactly up to 2^53.
    return value.get<double>();
}

// For lists where each place must hold a number: a null entry throws here, while impactGapped
// keeps it as a gap.
VantorImpact::Numbers impactNumbers(const json& list, const char* record, const char* key) {
    VantorImpact::Numbers numbers;
    numbers.reserve(list.size());
    for (const json& entry : list)
        numbers.push_back(impactNumber(entry, record, key));
    return numbers;
}

// Keeps each gap in its place, so [3, null, 5] becomes three entries with the middle one empty.
// The position matters because dailyTotals counts days by index, and dropping a gap would move the
// later figures to the wrong day.
VantorImpact::GappedNumbers impactGapped(const json& list, const char* record, const char* key) {
    VantorImpact::GappedNumbers numbers;
    numbers.reserve(list.size());
    for (const json& entry : list)
        numbers.push_back(entry.is_null() ? std::nullopt : std::optional(impactNumber(entry, record, key)));
    return numbers;
}

// Tells a list that was not sent, which gives nothing, from an empty one, which gives an empty
// list.
std::optional<VantorImpact::GappedNumbers> impactOptionalGapped(const json& object, const char* record,
                                                                const char* key) {
    const json* list = impactOptionalList(object, record, key);
    return list ? std::optional(impactGapped(*list, record, key)) : std::nullopt;
}

// Null entries are refused like numbers are, so the result is a list of real texts. A missing list
// stays apart from an empty one.
std::optional<std::vector<std::string>> impactOptionalTexts(const json& object, const char* record,
                                                            const char* key) {
    const json* list = impactOptionalList(object, record, key);
    if (!list) return std::nullopt;
    std::vector<std::string> texts;
    for (const json& entry : *list) {
        if (!entry.is_string())
            throw LumoError::badData(std::string(record) + " has a \"" + key + "\" entry that is not text.");
        texts.push_back(entry.get<std::string>());
    }
    return texts;
}

// The first entry that T::fromJSON refuses ends the whole read by its exception, so no partial
// list is returned.
template <typename T> std::vector<T> impactRecords(const json& list) {
    std::vector<T> records;
    records.reserve(list.size());
    for (const json& entry : list)
        records.push_back(T::fromJSON(entry));
    return records;
}

// Checks that the value is an object within the entry limit, so callers can pass what impactMember
// returned. The map sorts the names as text, which puts "14" before "7", and pickWindow settles
// ties between equally long windows by that order.
template <typename T> std::map<std::string, T> impactRecordMap(const json& object, const char* record, const char* key) {
    std::map<std::string, T> records;
    for (const auto& [name, entry] : impactBounded(object, record, key, true).items())
        records.emplace(name, T::fromJSON(entry));
    return records;
}

template <typename T> json impactRecordsJSON(const std::vector<T>& records) {
    // Starting from an explicit array makes an empty vector come out as [] and not as null. The
    // readers take null for a missing member, so a required list such as "changes" would otherwise
    // fail when the snapshot is read back.
    json list = json::array();
    for (const T& record : records)
        list.push_back(record.toJSON());
    return list;
}

template <typename T> json impactMapJSON(const std::map<std::string, T>& records) {
    // An empty map has to be written as {} for the same reason: a null "windows" in a change's
    // detail would be refused as missing.
    json object = json::object();
    for (const auto& [name, record] : records)
        object[name] = record.toJSON();
    return object;
}

// Writes a gap as null, which impactGapped turns into a gap again, so the days keep their
// positions through a save.
json impactGappedJSON(const VantorImpact::GappedNumbers& numbers) {
    json list = json::array();
    for (const auto& number : numbers)
        list.push_back(number ? json(*number) : json(nullptr));
    return list;
}

// Text stays text and every number becomes a double. Booleans, null and nested values throw, so
// the variant holds one of the two types that Excluded::toJSON can write.
VantorImpact::Codable2 impactCodable2(const json& value, const char* record) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.get<double>();
    throw LumoError::badData(std::string(record) + " has a \"territories\" entry that is neither text nor a number.");
}

} // namespace

// Compares with missText's own spellings, so each text is kept in one place. A new miss reason has
// to be added to the loop here as well as to the switch there. Unknown text gives nothing, and the
// caller decides what that means.
std::optional<VantorImpact::Miss> VantorImpact::missNamed(std::string_view text) {
    for (const Miss miss : {Miss::notSynced, Miss::notWorkedOut, Miss::changeNotFound, Miss::other})
        if (missText(miss) == text) return miss;
    return std::nullopt;
}

std::string_view VantorImpact::missText(Miss miss) {
    switch (miss) {
    case Miss::notSynced: return "not_synced";
    case Miss::notWorkedOut: return "not_worked_out";
    case Miss::changeNotFound: return "change_not_found";
    // Breaks to the shared return below, which also gives a value outside the enum a text.
    case Miss::other: break;
    }
    return "other";
}

// --- Days ---

json VantorImpact::Days::toJSON() const {
    json out{{"discovery", discovery}, {"downloads", downloads}};
    putOptional(out, "sales", sales);
    return out;
}

VantorImpact::Days VantorImpact::Days::fromJSON(const json& in) {
    constexpr const char* record = "A window's day counts";
    requireObject(in, record);
    // The braces fill the members by position. The counts are of like types, so a changed order
    // here or in the struct could compile and still swap them.
    return {requiredInteger(in, record, "discovery"), requiredInteger(in, record, "downloads"),
            optionalInteger(in, record, "sales")};
}

// --- Excluded ---

json VantorImpact::Excluded::toJSON() const {
    json out{{"day", day}, {"pageViews", pageViews}, {"normal", normal}};
    // A list that is present but empty is written as [], and an absent one leaves the key out, so
    // reading back restores the same state.
    if (territories) {
        json lists = json::array();
        for (const auto& entries : *territories) {
            json list = json::array();
            // The visit writes each entry in its own type, text as text and numbers as numbers,
            // which is what impactCodable2 expects on the way back.
            for (const auto& entry : entries)
                std::visit([&](const auto& value) { list.push_back(value); }, entry);
            lists.push_back(std::move(list));
        }
        out["territories"] = std::move(lists);
    }
    return out;
}

VantorImpact::Excluded VantorImpact::Excluded::fromJSON(const json& in) {
    constexpr const char* record = "An excluded day";
    requireObject(in, record);
    Excluded excluded{requiredText(in, record, "day"), requiredNumber(in, record, "pageViews"),
                      requiredNumber(in, record, "normal"), std::nullopt};
    if (const json* lists = impactOptionalList(in, record, "territories")) {
        // Created before the loop, so an empty list sent by the service is still recorded as
        // present.
        excluded.territories.emplace();
        for (const json& list : *lists) {
            std::vector<Codable2> entries;
            // Every inner list gets the same size check as the outer one, since the outer check
            // counts lists and not what they hold.
            for (const json& entry : impactBounded(list, record, "territories", false))
                entries.push_back(impactCodable2(entry, record));
            excluded.territories->push_back(std::move(entries));
        }
    }
    return excluded;
}

// --- Metric ---

json VantorImpact::Metric::toJSON() const {
    json out = json::object();
    // Each side is written only if it was there. metricPair treats a missing side like an
    // incomplete one and gives no pair for it.
    if (affected) out["affected"] = impactGappedJSON(*affected);
    if (baseline) out["baseline"] = impactGappedJSON(*baseline);
    return out;
}

// Both sides may be missing and may hold gaps. Their length isn't checked here, as metricPair
// accepts only exactly two numbers.
VantorImpact::Metric VantorImpact::Metric::fromJSON(const json& in) {
    constexpr const char* record = "A window's metric";
    requireObject(in, record);
    return {impactOptionalGapped(in, record, "affected"), impactOptionalGapped(in, record, "baseline")};
}

// --- Window ---

json VantorImpact::Window::toJSON() const {
    // These four members are the ones fromJSON requires, so they are written in any case. The ones
    // below are optional on both sides.
    json out{{"days", days}, {"daysAfter", daysAfter.toJSON()}, {"beforeEnd", beforeEnd}, {"afterStart", afterStart}};
    if (beforeDays) out["beforeDays"] = beforeDays->toJSON();
    if (excludedDays) out["excludedDays"] = impactRecordsJSON(*excludedDays);
    if (metrics) out["metrics"] = impactMapJSON(*metrics);
    putOptional(out, "complete", complete);
    return out;
}

VantorImpact::Window VantorImpact::Window::fromJSON(const json& in) {
    constexpr const char* record = "A window";
    requireObject(in, record);
    // Looked up by hand because Days::fromJSON needs a value to work on. A missing "daysAfter" is
    // therefore reported ahead of the window's other gaps.
    const json* after = impactMember(in, "daysAfter");
    if (!after) throw LumoError::badData("A window has no \"daysAfter\".");
    Window window;
    // This length ranks the windows in pickWindow. The divisors for the daily averages come from
    // "daysAfter" and "beforeDays" instead.
    window.days = requiredInteger(in, record, "days");
    window.daysAfter = Days::fromJSON(*after);
    if (const json* before = impactMember(in, "beforeDays")) window.beforeDays = Days::fromJSON(*before);
    window.beforeEnd = requiredText(in, record, "beforeEnd");
    window.afterStart = requiredText(in, record, "afterStart");
    if (const json* excluded = impactOptionalList(in, record, "excludedDays"))
        window.excludedDays = impactRecords<Excluded>(*excluded);
    // The metrics are an object keyed by name, so they go through impactMember and the map reader.
    // impactOptionalList would refuse them for not being a list.
    if (const json* metrics = impactMember(in, "metrics"))
        window.metrics = impactRecordMap<Metric>(*metrics, record, "metrics");
    window.complete = optionalBool(in, record, "complete");
    return window;
}

// --- Change ---

json VantorImpact::Change::toJSON() const {
    json out{{"id", id}, {"kind", kind}};
    putOptional(out, "version", version);
    putOptional(out, "liveDay", liveDay);
    putOptional(out, "newLocales", newLocales);
    // Windows are written under the same names they were read with. The detail's windows are found
    // by those names, so the two must agree after a save as well.
    if (windows) out["windows"] = impactMapJSON(*windows);
    putOptional(out, "territories", territories);
    putOptional(out, "verdict", verdict);
    return out;
}

VantorImpact::Change VantorImpact::Change::fromJSON(const json& in) {
    constexpr const char* record = "A change";
    requireObject(in, record);
    Change change;
    // Only the id and the kind are required. A change without a version or a live day is still
    // read, but pickChange passes over it, so one incomplete change doesn't spoil the whole
    // answer.
    change.id = requiredText(in, record, "id");
    change.kind = requiredText(in, record, "kind");
    change.version = optionalText(in, record, "version");
    change.liveDay = optionalText(in, record, "liveDay");
    change.newLocales = impactOptionalTexts(in, record, "newLocales");
    if (const json* windows = impactMember(in, "windows"))
        change.windows = impactRecordMap<Window>(*windows, record, "windows");
    // Absent and empty differ later: without this list groupsOf gives no groups, while an empty
    // list counts as 0 changed territories.
    change.territories = impactOptionalTexts(in, record, "territories");
    change.verdict = optionalText(in, record, "verdict");
    return change;
}

// --- Daily ---

json VantorImpact::Daily::toJSON() const {
    // All four series are written even when empty, because reading back requires each of them.
    json out{{"start", start},
             {"end", end},
             {"impressions", impactGappedJSON(impressions)},
             {"searchImpressions", impactGappedJSON(searchImpressions)},
             {"pageViews", impactGappedJSON(pageViews)},
             {"downloads", impactGappedJSON(downloads)}};
    putOptional(out, "leftOut", leftOut);
    return out;
}

VantorImpact::Daily VantorImpact::Daily::fromJSON(const json& in) {
    constexpr const char* record = "The daily series";
    requireObject(in, record);
    Daily daily;
    daily.start = requiredText(in, record, "start");
    daily.end = requiredText(in, record, "end");
    // The lists are required, but their entries may be null and their lengths aren't compared.
    // With impressions [10, null, 12] and search impressions [4], the first day gets 10 and 4, the
    // second is skipped, and the third gets 12 and 0.
    daily.impressions = impactGapped(impactRequiredList(in, record, "impressions"), record, "impressions");
    daily.searchImpressions =
        impactGapped(impactRequiredList(in, record, "searchImpressions"), record, "searchImpressions");
    daily.pageViews = impactGapped(impactRequiredList(in, record, "pageViews"), record, "pageViews");
    daily.downloads = impactGapped(impactRequiredList(in, record, "downloads"), record, "downloads");
    daily.leftOut = impactOptionalTexts(in, record, "leftOut");
    return daily;
}

// --- Model ---

json VantorImpact::Model::ReportDates::toJSON() const {
    json out = json::object();
    putOptional(out, "discovery", discovery);
    putOptional(out, "downloads", downloads);
    putOptional(out, "sales", sales);
    return out;
}

VantorImpact::Model::ReportDates VantorImpact::Model::ReportDates::fromJSON(const json& in) {
    constexpr const char* record = "The report dates";
    requireObject(in, record);
    // Three optional texts are filled by position, so their order must follow the struct. A mix-up
    // would compile and show the wrong report date.
    return {optionalText(in, record, "discovery"), optionalText(in, record, "downloads"),
            optionalText(in, record, "sales")};
}

json VantorImpact::Model::toJSON() const {
    // The changes are written even when there are none, since the reader insists on the list.
    json out{{"changes", impactRecordsJSON(changes)}};
    putOptional(out, "computedAt", computedAt);
    if (daily) out["daily"] = daily->toJSON();
    if (reportedThrough) out["reportedThrough"] = reportedThrough->toJSON();
    return out;
}

VantorImpact::Model VantorImpact::Model::fromJSON(const json& in) {
    constexpr const char* record = "The app's answer";
    requireObject(in, record);
    Model model;
    model.computedAt = optionalText(in, record, "computedAt");
    // An empty list is a valid answer. pickChange then finds nothing, and the fetch ends as a
    // change that was not found. A missing list is a bad answer and throws.
    model.changes = impactRecords<Change>(impactRequiredList(in, record, "changes"));
    // Without a daily series the impact can still be built: the chart stays empty and the search
    // averages are 0.
    if (const json* daily = impactMember(in, "daily")) model.daily = Daily::fromJSON(*daily);
    if (const json* dates = impactMember(in, "reportedThrough")) model.reportedThrough = ReportDates::fromJSON(*dates);
    return model;
}

// --- Territory ---

json VantorImpact::Territory::Reported::toJSON() const {
    return {{"discovery", discovery}, {"downloads", downloads}};
}

VantorImpact::Territory::Reported VantorImpact::Territory::Reported::fromJSON(const json& in) {
    constexpr const char* record = "A territory's reported periods";
    requireObject(in, record);
    // These are plain number lists, so a null entry throws. Their length is left open here, and
    // reportedBoth later asks for exactly two entries.
    return {impactNumbers(impactRequiredList(in, record, "discovery"), record, "discovery"),
            impactNumbers(impactRequiredList(in, record, "downloads"), record, "downloads")};
}

json VantorImpact::Territory::toJSON() const {
    // The three number lists are required when reading, so they are written without a condition.
    json out{{"territory", territory}, {"impressions", impressions}, {"pageViews", pageViews}, {"downloads", downloads}};
    putOptional(out, "affected", affected);
    putOptional(out, "salesUnits", salesUnits);
    if (reported) out["reported"] = reported->toJSON();
    return out;
}

VantorImpact::Territory VantorImpact::Territory::fromJSON(const json& in) {
    constexpr const char* record = "A territory";
    requireObject(in, record);
    Territory territory;
    territory.territory = requiredText(in, record, "territory");
    territory.affected = optionalBool(in, record, "affected");
    // The pairs carry pointers to the members, so each assignment lands in the territory itself.
    // The key is used for the lookup and for the error text, so a message names the list that
    // failed.
    for (auto [key, numbers] : {std::pair{"impressions", &territory.impressions},
                                std::pair{"pageViews", &territory.pageViews},
                                std::pair{"downloads", &territory.downloads}})
        *numbers = impactNumbers(impactRequiredList(in, record, key), record, key);
    // Whether this list is present matters beyond its numbers: sales mode needs some territory to
    // have it, and a territory without it shows no downloads in that mode.
    if (const json* units = impactOptionalList(in, record, "salesUnits"))
        territory.salesUnits = impactNumbers(*units, record, "salesUnits");
    if (const json* reported = impactMember(in, "reported")) territory.reported = Reported::fromJSON(*reported);
    return territory;
}

// --- Detail ---

json VantorImpact::DetailWindow::toJSON() const {
    return {{"territories", impactRecordsJSON(territories)}};
}

VantorImpact::DetailWindow VantorImpact::DetailWindow::fromJSON(const json& in) {
    constexpr const char* record = "A detail window";
    requireObject(in, record);
    // A window may list no territories, which leads to an impact without countries, but the list
    // itself must be there.
    return {impactRecords<Territory>(impactRequiredList(in, record, "territories"))};
}

json VantorImpact::ChangeDetail::toJSON() const {
    return {{"id", id}, {"windows", impactMapJSON(windows)}};
}

VantorImpact::ChangeDetail VantorImpact::ChangeDetail::fromJSON(const json& in) {
    constexpr const char* record = "The change's answer";
    requireObject(in, record);
    const json* windows = impactMember(in, "windows");
    // Tested before the id is read, so an answer that lacks both is reported for its windows.
    if (!windows) throw LumoError::badData("The change's answer has no \"windows\".");
    ChangeDetail detail;
    // fetchedImpact compares this id with the one it asked for, so it must be kept exactly as
    // sent.
    detail.id = requiredText(in, record, "id");
    detail.windows = impactRecordMap<DetailWindow>(*windows, record, "windows");
    return detail;
}

// --- Snapshot ---

json VantorImpact::Snapshot::toJSON() const {
    // The time in memory counts from 1970, so the offset is taken off on writing and put back by
    // fromJSON. A save 60 seconds after the 2001 mark is held as 978307260 and written as 60. Both
    // sides have to change together, or the age of a saved answer would be off by the whole
    // offset.
    return {{"model", model.toJSON()}, {"detail", detail.toJSON()}, {"savedAt", savedAt - secondsFrom1970To2001}};
}

// Reads the saved text with the same strict readers as a fresh answer, limits included. Anything
// out of shape throws LumoError, which impactFromSnapshot takes as having no usable snapshot.
VantorImpact::Snapshot VantorImpact::Snapshot::fromJSON(const json& in) {
    constexpr const char* record = "The saved service answer";
    requireObject(in, record);
    const json* model = impactMember(in, "model");
    const json* detail = impactMember(in, "detail");
    if (!model) throw LumoError::badData("The saved service answer has no \"model\".");
    if (!detail) throw LumoError::badData("The saved service answer has no \"detail\".");
    return {Model::fromJSON(*model), ChangeDetail::fromJSON(*detail),
            requiredNumber(in, record, "savedAt") + secondsFrom1970To2001};
}

} // namespace lumo
