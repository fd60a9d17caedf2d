/*
 * Records which image files made up an approved screenshot set and later tells whether the set is
 * still the same. make and state build their map of relative paths and modification times with one
 * helper, so both sides of the comparison are formed alike. encode and decode turn the record into
 * JSON text and back, and save and load keep that text as an app setting under the fixed key.
 */
#include "screenshots/StyleApproval.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "screenshots/ScreenshotFiles.h"
#include "store/LumoStore.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// Being a map, the result doesn't depend on the order of the images, and an image listed twice
// counts once.
std::map<std::string, double> approvalStamps(const std::vector<std::string>& images,
                                             const std::string& folder) {
    std::map<std::string, double> files;
    for (const auto& image : images)
        files[ScreenshotFiles::relativePath(image, folder)] = ScreenshotFiles::modificationTime(image);
    return files;
}

} // namespace

StyleApproval StyleApproval::make(const std::string& locale, const std::vector<std::string>& images,
                                  const std::string& folder, double now) {
    return {locale, approvalStamps(images, folder), now};
}

StyleApproval::State StyleApproval::state(const std::vector<std::string>& images,
                                          const std::string& folder) const {
    // The times are compared as exact doubles, which works after a reload because encode loses no
    // digits. An empty list is never current, even against an approval with no files. The locale
    // isn't compared, so the caller must pass the images of the approved one.
    const auto now = approvalStamps(images, folder);
    return !now.empty() && now == files ? State::current : State::changed;
}

std::string StyleApproval::encode() const {
    // nlohmann writes doubles with the shortest text that reads back to the same value.
    const nlohmann::json out{
        {"locale", locale}, {"files", files}, {"approvedAt", recordjson::dateText(std::floor(approvedAt))}};
    return recordjson::compactText(out);
}

std::optional<StyleApproval> StyleApproval::decode(std::string_view text) {
    // With exceptions off, broken text gives a discarded value, which isn't an object either, so
    // the next check covers both cases.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    try {
        static constexpr const char* record = "StyleApproval";
        StyleApproval approval;
        approval.locale = recordjson::requiredText(parsed, record, "locale");
        approval.approvedAt = recordjson::requiredDate(parsed, record, "approvedAt");
        const auto files = parsed.find("files");
        if (files == parsed.end() || !files->is_object()) return std::nullopt;
        for (const auto& [path, stamp] : files->items()) {
            // Checked before the conversion, because the JSON library's own type error isn't a
            // LumoError and would get past the catch below.
            if (!stamp.is_number()) return std::nullopt;
            approval.files[path] = stamp.get<double>();
        }
        return approval;
    } catch (const LumoError&) {
        return std::nullopt;
    }
}

void StyleApproval::save(const std::string& appID, LumoStore& store, double now) const {
    store.setAppSetting(appID, key, encode(), now);
}

std::optional<StyleApproval> StyleApproval::load(const std::string& appID, LumoStore& store) {
    const auto stored = store.appSetting(appID, key);
    if (!stored) return std::nullopt;
    return decode(*stored);
}

} // namespace lumo
