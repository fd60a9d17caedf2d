/*
 * Decides whether a screenshot folder's report counts as ready and carries the report to JSON and
 * back. The sets' own verdicts feed ready(), and toJSON() writes that result tightened by the
 * render problems. Both verdicts are worked out from the problem lists when asked for, so
 * fromJSON() restores only the lists and needs no stored verdict.
 */
#include "screenshots/ScreenshotReport.h"

#include "base/RecordJSON.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

bool ScreenshotReport::ready() const {
    // The test for sets is needed because all_of is true for an empty range, so a report without
    // sets would otherwise pass.
    return missing.empty() && problems.empty() && !sets.empty() &&
           std::all_of(sets.begin(), sets.end(), [](const Set& set) { return set.ok(); });
}

nlohmann::json ScreenshotReport::toJSON() const {
    nlohmann::json setList = nlohmann::json::array();
    for (const auto& set : sets)
        setList.push_back({{"locale", set.locale},
                           {"device", set.device},
                           {"count", set.count},
                           {"problems", set.problems},
                           {"ok", set.ok()}});
    return {{"folder", folder},
            {"sets", std::move(setList)},
            {"missing", missing},
            {"problems", problems},
            {"renderProblems", renderProblems},
            {"ready", ready() && renderProblems.empty()}};
}

ScreenshotReport ScreenshotReport::fromJSON(const nlohmann::json& in) {
    using namespace recordjson;
    static constexpr const char* record = "ScreenshotReport";
    static constexpr const char* setRecord = "ScreenshotReport.Set";
    requireObject(in, record);
    ScreenshotReport report;
    report.folder = requiredText(in, record, "folder");
    for (const auto& set : requiredArray(in, record, "sets")) {
        requireObject(set, setRecord);
        report.sets.push_back({requiredText(set, setRecord, "locale"), requiredText(set, setRecord, "device"),
                               requiredInteger(set, setRecord, "count"),
                               requiredTexts(set, setRecord, "problems")});
    }
    report.missing = requiredTexts(in, record, "missing");
    report.problems = requiredTexts(in, record, "problems");
    // A missing key or null leaves the list empty. contains() has to come first because operator[]
    // on a const object requires the key to exist.
    if (in.contains("renderProblems") && !in["renderProblems"].is_null())
        report.renderProblems = requiredTexts(in, record, "renderProblems");
    return report;
}

} // namespace lumo
