/*
 * Converts an app's screenshot words to JSON text and back and keeps that text in one app setting.
 * encode and decode handle the whole copy and rely on the toJSON and fromJSON pairs of its sets
 * and items. load, save and update connect them to the store and treat unreadable text
 * differently: load returns an empty copy, while save and update throw before writing. An empty
 * result from load is therefore no proof that nothing is stored.
 */
#include "screenshots/ScreenshotCopy.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "store/LumoStore.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using nlohmann::json;

constexpr const char* copyItemRecord = "ScreenshotCopy.Item";
constexpr const char* copySetRecord = "ScreenshotCopy.LocaleSet";

// Stored dates carry whole seconds, so a value reads back as it was written.
double wholeSecond(double seconds) {
    // floor moves to the earlier second on both sides of 1970: 12.9 becomes 12 and -0.5 becomes
    // -1.
    return std::floor(seconds);
}

std::optional<std::string> storedCopyText(const std::string& appID, LumoStore& store) {
    return store.appSetting(appID, ScreenshotCopy::settingKey);
}

// An absent value passes, so the first save for an app goes through. Call this inside the
// transaction that writes, so that the value examined is the one being replaced.
void refuseUnreadableCopy(const std::optional<std::string>& stored, const std::string& appID) {
    if (stored && !ScreenshotCopy::decode(*stored))
        throw LumoError::badData(
            "The screenshot words of app " + appID +
            " are stored in a form Lumo can't read, so saving now would lose every language's words. "
            "Repair or remove the app's \"screenshotCopy\" setting, then save again.");
}

} // namespace

json ScreenshotCopy::Item::toJSON() const {
    json out{{"headline", headline}};
    recordjson::putOptional(out, "subheadline", subheadline);
    recordjson::putOptional(out, "backTranslation", backTranslation);
    recordjson::putOptional(out, "canvas", canvas);
    return out;
}

ScreenshotCopy::Item ScreenshotCopy::Item::fromJSON(const json& in) {
    using namespace recordjson;
    requireObject(in, copyItemRecord);
    // The values fill the members in their declared order. Three of them are optional texts, so
    // swapping two would still compile and silently mix up the fields.
    return {requiredText(in, copyItemRecord, "headline"), optionalText(in, copyItemRecord, "subheadline"),
            optionalText(in, copyItemRecord, "backTranslation"), optionalText(in, copyItemRecord, "canvas")};
}

bool ScreenshotCopy::LocaleSet::isApproved() const {
    // Approval belongs to one version: with version 3 and approvedVersion 2 the set is not
    // approved. Raising the version is enough to end an approval, even if the approval fields stay
    // filled.
    return approvedVersion && *approvedVersion == version;
}

json ScreenshotCopy::LocaleSet::toJSON() const {
    json list = json::array();
    for (const auto& item : items)
        list.push_back(item.toJSON());
    json out{{"locale", locale},
             {"items", std::move(list)},
             {"author", author},
             {"createdAt", recordjson::dateText(createdAt)},
             {"version", version}};
    recordjson::putOptional(out, "sourceVersion", sourceVersion);
    recordjson::putOptional(out, "keptAsIs", keptAsIs);
    recordjson::putOptional(out, "ruleNotes", ruleNotes);
    recordjson::putOptional(out, "approvedVersion", approvedVersion);
    if (approvedAt) out["approvedAt"] = recordjson::dateText(*approvedAt);
    recordjson::putOptional(out, "approvedBy", approvedBy);
    return out;
}

ScreenshotCopy::LocaleSet ScreenshotCopy::LocaleSet::fromJSON(const json& in) {
    using namespace recordjson;
    requireObject(in, copySetRecord);
    LocaleSet set;
    set.locale = requiredText(in, copySetRecord, "locale");
    for (const auto& item : requiredArray(in, copySetRecord, "items"))
        set.items.push_back(Item::fromJSON(item));
    set.author = requiredText(in, copySetRecord, "author");
    set.createdAt = requiredDate(in, copySetRecord, "createdAt");
    set.version = requiredInteger(in, copySetRecord, "version");
    set.sourceVersion = optionalInteger(in, copySetRecord, "sourceVersion");
    set.keptAsIs = optionalText(in, copySetRecord, "keptAsIs");
    // A missing key and a null both leave the notes absent. An empty array is kept as a present
    // but empty list, which is a different value when sets are compared.
    if (in.contains("ruleNotes") && !in["ruleNotes"].is_null())
        set.ruleNotes = requiredTexts(in, copySetRecord, "ruleNotes");
    set.approvedVersion = optionalInteger(in, copySetRecord, "approvedVersion");
    set.approvedAt = optionalDate(in, copySetRecord, "approvedAt");
    set.approvedBy = optionalText(in, copySetRecord, "approvedBy");
    return set;
}

json ScreenshotCopy::Status::toJSON() const {
    json out{{"locale", locale}, {"state", state}};
    recordjson::putOptional(out, "version", version);
    recordjson::putOptional(out, "detail", detail);
    return out;
}

std::string ScreenshotCopy::encode(const ScreenshotCopy& copy) {
    json sets = json::object();
    for (const auto& [locale, set] : copy.sets) {
        // The rounding is done on a local copy, so the caller's set keeps its fractions of a
        // second and may differ from what a later load returns.
        LocaleSet stored = set;
        stored.createdAt = wholeSecond(stored.createdAt);
        if (stored.approvedAt) stored.approvedAt = wholeSecond(*stored.approvedAt);
        sets[locale] = stored.toJSON();
    }
    return recordjson::compactText(json{{"sets", std::move(sets)}});
}

std::optional<ScreenshotCopy> ScreenshotCopy::decode(std::string_view text) {
    // The false argument makes malformed text come back as a discarded value instead of an
    // exception. That value is not an object, so the next line turns it away along with JSON of
    // another shape.
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("sets") || !parsed["sets"].is_object()) return std::nullopt;
    // One unreadable set makes the whole copy unreadable. Skipping it would let the next save pass
    // the refusal check and drop that locale's words. Exceptions other than LumoError are passed
    // on.
    try {
        ScreenshotCopy copy;
        for (const auto& [locale, set] : parsed["sets"].items())
            copy.sets.emplace(locale, LocaleSet::fromJSON(set));
        return copy;
    } catch (const LumoError&) {
        return std::nullopt;
    }
}

ScreenshotCopy ScreenshotCopy::load(const std::string& appID, LumoStore& store) {
    const auto stored = storedCopyText(appID, store);
    if (!stored) return {};
    return decode(*stored).value_or(ScreenshotCopy{});
}

void ScreenshotCopy::save(const ScreenshotCopy& copy, const std::string& appID, LumoStore& store,
                          double now) {
    // Encoding comes before the transaction, so a failure there leaves the store untouched.
    const std::string text = encode(copy);
    store.transaction([&] {
        // This only asks whether the stored value decodes, not whether it changed since the caller
        // loaded it. A change that depends on the stored words belongs in update.
        refuseUnreadableCopy(storedCopyText(appID, store), appID);
        store.setAppSetting(appID, settingKey, text, now);
    });
}

ScreenshotCopy ScreenshotCopy::update(const std::string& appID, LumoStore& store, double now,
                                      const std::function<void(ScreenshotCopy&)>& change) {
    return store.transaction([&] {
        const auto stored = storedCopyText(appID, store);
        refuseUnreadableCopy(stored, appID);
        // The dereference relies on the refusal above, which has already thrown for text that
        // doesn't decode; keep the two in this order.
        ScreenshotCopy copy = stored ? *decode(*stored) : ScreenshotCopy{};
        // The callback runs while the transaction is open, so lengthy work is better done before
        // calling update.
        change(copy);
        store.setAppSetting(appID, settingKey, encode(copy), now);
        return copy;
    });
}

} // namespace lumo
