// The screenshot upload plan: the screenshot folder sorted into App Store Connect's screenshot
// groups, with what each group shows now. Reads only.
#include "asc/AppStoreConnect.h"
#include "base/Clock.h"
#include "base/ISO8601.h"
#include "base/LumoError.h"
#include "base/OrderedWork.h"
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotImageFile.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/ScreenshotUploadResult.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPaths.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr const char* assetReferencePath =
    "/v1/appAssetLibraryRefData?fields[appAssetLibraryRefData]=features,imageSpecs,placementTypes";
constexpr const char* editableVersionNeeded = "Screenshots need an editable version in App Store Connect.";
// How long after its last change an unfinished library image may still stand for its content.
constexpr double unfinishedImageTrust = 300.0;

std::string pixelSize(const ImageInfo& info) {
    return std::to_string(info.width) + "\u00d7" + std::to_string(info.height);
}

// With no pending version the general sentence stands alone; otherwise that version's number and
// state say what is in the way.
std::string noEditableVersion(const ASCListing& listing) {
    if (!listing.pending) return editableVersionNeeded;
    return std::string(editableVersionNeeded) + " " + listing.pending->versionString + " is " +
           ASCVersion::stateLabel(listing.pending->state) +
           "; Apple allows the next version once it's released (or removed from review).";
}

// The result follows the catalog's order, not the caller's. IDs the catalog doesn't know are
// dropped, and an ID the caller repeats adds no second entry.
std::vector<std::string> catalogDevices(const std::vector<std::string>& devices) {
    std::vector<std::string> ordered;
    for (const ScreenshotDevice& device : ScreenshotDevice::all())
        if (std::find(devices.begin(), devices.end(), device.id) != devices.end())
            ordered.push_back(device.id);
    return ordered;
}

// One locale's images sorted into groups, in the order the groups were first met.
struct LocaleImages {
    // Kept apart because the maps sort by group name and would lose the order in which groups were
    // met.
    std::vector<std::string> groupOrder;
    std::map<std::string, std::vector<std::string>> files;
    // Runs parallel to `files`: the check at a position belongs to the file at that position in
    // the same group, so both must be added to together.
    std::map<std::string, std::vector<ScreenshotFileCheck>> checks;
};

// Walks the folders base/locale/device and puts each readable image into the group its pixel size
// and device call for. Problems are added to `blockers` and the walk goes on, so one plan lists
// them together instead of stopping at the first.
LocaleImages sortLocaleImages(const AssetSpecs& specs, const std::string& base, const std::string& locale,
                              const std::vector<std::string>& devices, std::vector<std::string>& blockers) {
    LocaleImages images;
    const std::string localeFolder = ScreenshotPaths::child(base, locale);
    for (const std::string& device : devices) {
        const std::string deviceFolder =
            localeFolder.empty() ? "" : ScreenshotPaths::child(localeFolder, device);
        if (deviceFolder.empty()) continue;
        for (const std::string& path : ScreenshotFiles::imageFiles(deviceFolder)) {
            // Drops the folder and the slash after it: with the 18-character folder
            // "/shots/en-US/phone", the path "/shots/en-US/phone/1.png" is cut at 19 and leaves
            // "1.png".
            const std::string name = path.substr(deviceFolder.size() + 1);
            const std::string label = locale + "/" + device + "/" + name;
            const auto info = ScreenshotChecker::imageInfo(path);
            // The file is hashed only when its image information could be read, so the one test on
            // `check` covers both failures and makes `info` usable after it.
            const auto check = info ? screenshotFileCheck(path) : std::nullopt;
            if (!check) {
                blockers.push_back(label + ": can't read the image.");
                continue;
            }
            // Transparency blocks the plan, but the image still joins its group, so a wrong size
            // is reported too and the group's count stays right.
            if (info->hasAlpha) blockers.push_back(label + ": has transparency.");
            const std::vector<std::string> accepted = specs.groups(info->width, info->height);
            // Other devices' groups may accept the same size, so the device decides which group is
            // meant. No match then has two causes, told apart by whether any group accepts the
            // size.
            const auto group = deviceGroup(accepted, device);
            if (group) {
                // Must come before the lines that index the map, since indexing creates the entry
                // and the group would then miss its place in the order.
                if (!images.files.contains(*group)) images.groupOrder.push_back(*group);
                images.files[*group].push_back(path);
                images.checks[*group].push_back(*check);
            } else if (!accepted.empty()) {
                blockers.push_back(label + ": " + pixelSize(*info) +
                                   " isn't a size for this device; it's in the wrong folder.");
            } else {
                blockers.push_back(label + ": Apple has no screenshot size " + pixelSize(*info) + ".");
            }
        }
    }
    return images;
}

int64_t groupLimit(const AssetSpecs& specs, const std::string& group) {
    const auto found = specs.maxCount.find(group);
    // Ten applies when the specs give no count for the group.
    return found == specs.maxCount.end() ? 10 : found->second;
}

// The group already shows, in order, library images with the content and size of the files.
bool showsSameImages(const ScreenshotSetUpload& set, const LibraryImageIndex& index) {
    for (std::size_t position = 0; position < set.files.size(); ++position) {
        const ScreenshotFileCheck& check = set.checks[position];
        const auto entry = index.find(check.contentHash);
        const auto& image = set.replacing[position].image;
        // The size is compared as well because the key is only a shortened hash. A library image
        // without a known size doesn't match, so the set counts as changed. The ID is looked for
        // among all those gathered for the content, since the same picture may be in the library
        // more than once.
        if (!image || entry == index.end() || entry->second.fileSize != check.size ||
            !entry->second.ids.contains(*image))
            return false;
    }
    return true;
}

std::string screenshotCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " screenshot" : " screenshots");
}

// The last word, blanks between words counting once.
std::string lastWord(const std::string& name) {
    const std::size_t end = name.find_last_not_of(' ');
    if (end == std::string::npos) return {};
    // Searching back from the last non-blank character ignores trailing blanks. For "Lumo a  f00d
    // " the end is 11 and the blank before the word is 7, so 4 characters from 8 on give "f00d". A
    // name of blanks only gives an empty string.
    const std::size_t start = name.find_last_of(' ', end);
    return name.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

bool isFinishedState(const std::string& state) {
    return finishedImageStates().contains(state);
}

// One warning per reason the review couldn't check files for, naming the first file and counting
// the rest: a language without recognition data leaves every one of its images unchecked.
void addUncheckedWarnings(ScreenshotUploadPlan& plan,
                          const std::vector<std::pair<std::string, std::string>>& unchecked) { // file, reason
    // Holds the reasons in the order first met, which the map, sorted by text, can't tell.
    std::vector<std::string> reasons;
    std::map<std::string, std::vector<const std::string*>> files;
    for (const auto& [file, reason] : unchecked) {
        if (!files.contains(reason)) reasons.push_back(reason);
        // Points into `unchecked`, which the caller keeps unchanged until this returns.
        files[reason].push_back(&file);
    }
    for (const std::string& reason : reasons) {
        // Can't wrap below zero, since a reason is listed only together with a file. Three files
        // with one reason give 2, worded as the first file "and 2 other screenshots weren't".
        const std::size_t others = files[reason].size() - 1;
        const std::string subject = others == 0
                                        ? *files[reason].front() + ": this screenshot wasn't"
                                        : *files[reason].front() + " and " + std::to_string(others) +
                                              " other screenshot" + (others == 1 ? "" : "s") + " weren't";
        plan.warnings.push_back(subject + " checked for cut-off text or an English app screen. " + reason);
    }
}

// Reviews every file of the sets that change, on one thread per core (a first plan reads hundreds of
// images), and adds their problems as blockers in file order; files it couldn't check are warned of.
void addReviewFindings(ScreenshotUploadPlan& plan, const std::string& base,
                       const AppStoreConnect::ScreenshotReview& review) {
    // The pointers lead into `plan.sets`, so the sets must not be added to or moved while the
    // review runs; only blockers and warnings grow meanwhile.
    std::vector<std::pair<const std::string*, const std::string*>> files; // file, locale
    for (const ScreenshotSetUpload& set : plan.sets)
        if (!set.unchanged)
            for (const std::string& file : set.files) files.emplace_back(&file, &set.locale);
    std::vector<std::pair<std::string, std::string>> unchecked;
    // The first callback may run on several threads at once, so it only reads shared data and
    // whatever `review` touches must allow that. Changes to the plan and to `unchecked` are left
    // to the second callback, which takes the results in order.
    orderedWork<AppStoreConnect::ScreenshotCheck>(
        files.size(), 0, [&](size_t at) { return review(*files[at].first, *files[at].second); },
        [&](size_t at, AppStoreConnect::ScreenshotCheck&& check) {
            const std::string label = ScreenshotFiles::relativePath(*files[at].first, base);
            for (const std::string& problem : check.problems)
                plan.blockers.push_back(label + ": " + problem);
            if (check.unchecked) unchecked.emplace_back(label, std::move(*check.unchecked));
        });
    addUncheckedWarnings(plan, unchecked);
}

} // namespace

// The set is built once, on the first call, and the reference stays good for the rest of the
// program.
const std::set<std::string>& finishedImageStates() {
    static const std::set<std::string> states{"PREPARE_FOR_SUBMISSION", "READY_FOR_SUBMISSION", "IN_REVIEW",
                                              "APPROVED"};
    return states;
}

// The sort by position matters: callers compare these placements with the files one by one, so
// another order would make an unchanged group look changed.
std::vector<ScreenshotPlacement>
AppStoreConnect::screenshotPlacements(const std::string& versionLocalizationID, const std::string& group,
                                      std::stop_token stop) {
    std::vector<ScreenshotPlacement> placements;
    for (const Resource& resource :
         all("/v1/appStoreVersionLocalizations/" + segment(versionLocalizationID) +
                 "/placements?filter[placementType]=APP_SCREENSHOT&filter[placementGroup]=" + segment(group) +
                 "&sort=placementGroupPosition&include=image&limit=50",
             std::move(stop))) {
        const ASCRelationship* image = resource.relationship("image");
        const ASCRef* one = image ? image->one() : nullptr;
        // A placement without an image is kept, with no image ID, because it still counts toward
        // what the group holds and has to be removed when the group is replaced.
        placements.push_back({resource.id, one ? std::optional(one->id) : std::nullopt});
    }
    return placements;
}

// Maps content hashes to library images, taking the hash from the last word of the image's name.
// An entry gathers the IDs of the usable images with that content and singles out one, a finished
// one where there is any, for `id` and `fileSize`.
LibraryImageIndex AppStoreConnect::libraryImageIndex(const std::string& libraryID, double now,
                                                     std::stop_token stop) {
    LibraryImageIndex index;
    std::set<std::string> finished;
    for (const Resource& image :
         all("/v1/appAssetLibraries/" + segment(libraryID) + "/images?limit=200", std::move(stop))) {
        const auto name = image.string("referenceName");
        const auto state = image.string("state");
        // Only names that begin with "Lumo " carry a hash at their end. Images that failed or
        // still await their upload can't stand for the content.
        if (!name || name->rfind("Lumo ", 0) != 0 || !state || *state == "FAILED" ||
            *state == "AWAITING_UPLOAD")
            continue;
        const std::string key = lastWord(*name);
        // A planned check holds 16 characters, so a shorter word could match none.
        if (key.size() < 16) continue;
        const bool done = isFinishedState(*state);
        if (!done) {
            const auto modified = image.string("lastModifiedDate");
            const auto at = modified ? ISO8601::parse(*modified) : std::nullopt;
            // An unfinished image changed 120 seconds ago still counts, one changed 400 seconds
            // ago doesn't. Without a readable date its age is unknown and it is passed over.
            if (!at || now - *at > unfinishedImageTrust) continue;
        }
        LibraryImageEntry& entry = index[key];
        entry.ids.insert(image.id);
        // An unfinished image must not displace a finished one, though its ID is already noted. If
        // unfinished A, finished B and unfinished C share a key, `ids` holds all three and `id`
        // ends as B.
        if (finished.contains(key) && !done) continue;
        entry.id = image.id;
        const auto size = image.number("fileSize");
        // The bounds lie just inside the range of int64_t, about 9.22e18, because converting a
        // floating-point number beyond it is undefined. A size outside them counts as unknown.
        entry.fileSize = size && *size >= -9.2e18 && *size <= 9.2e18
                             ? std::optional(static_cast<int64_t>(*size))
                             : std::nullopt;
        if (done) finished.insert(key);
    }
    return index;
}

// Sorts the files of each locale into sets, compares them with what App Store Connect shows now,
// then has the changed ones reviewed. Problems with the files end up as blockers in the plan,
// while errors from the requests made here are not caught and end the planning.
ScreenshotUploadPlan AppStoreConnect::screenshotPlan(const std::string& folder, const ASCListing& listing,
                                                     const std::vector<std::string>& locales,
                                                     const std::vector<std::string>& devices,
                                                     const std::set<std::string>& pendingLocales,
                                                     const ScreenshotReview& review, std::stop_token stop) {
    const AssetSpecs specs = AssetSpecs::parse(get(assetReferencePath, stop));
    const std::string base = ScreenshotPaths::standardized(folder);
    ScreenshotUploadPlan plan;
    // Without an editable version there is nowhere to place anything, so the plan holds this one
    // blocker and no image is read.
    if (!listing.version || !listing.version->isEditable()) {
        plan.blockers.push_back(noEditableVersion(listing));
        return plan;
    }
    const std::vector<std::string> deviceList = catalogDevices(devices);
    std::vector<std::string> localeList = locales;
    // Sets, blockers and warnings come out in locale order whatever order the caller chose.
    std::sort(localeList.begin(), localeList.end());
    // Fetched at most once per plan, and only when some group holds as many images as the folder
    // has files for it.
    std::optional<LibraryImageIndex> index;
    for (const std::string& locale : localeList) {
        LocaleImages images = sortLocaleImages(specs, base, locale, deviceList, plan.blockers);
        // A locale without usable images adds no set, but its unreadable or wrongly sized files
        // are already among the blockers.
        if (images.groupOrder.empty()) continue;
        const auto language = std::find_if(listing.languages.begin(), listing.languages.end(),
                                           [&](const ListingText& text) { return text.locale == locale; });
        if (language == listing.languages.end() || !language->versionLocalizationID) {
            // A locale about to be added may still be planned; the others only get a warning and
            // are left out.
            if (!pendingLocales.contains(locale)) {
                plan.warnings.push_back(locale + ": screenshots wait until this language exists on version " +
                                        listing.version->versionString + "; upload the listing first.");
                continue;
            }
            // There is no localization to ask about yet, so the ID and the old placements stay
            // empty and the set counts as changed. uploadScreenshots reports a failure for a set
            // whose ID is still empty.
            for (const std::string& group : images.groupOrder)
                plan.sets.push_back({locale,
                                     group,
                                     "",
                                     std::move(images.files[group]),
                                     std::move(images.checks[group]),
                                     {},
                                     groupLimit(specs, group),
                                     false});
            continue;
        }
        for (const std::string& group : images.groupOrder) {
            ScreenshotSetUpload set{locale,
                                    group,
                                    *language->versionLocalizationID,
                                    std::move(images.files[group]),
                                    std::move(images.checks[group]),
                                    {},
                                    groupLimit(specs, group),
                                    false};
            // Twelve files against a limit of 10 block the plan; exactly 10 pass.
            if (set.maxCount < static_cast<int64_t>(set.files.size()))
                plan.blockers.push_back(locale + " " + group + ": " + std::to_string(set.files.size()) +
                                        " images; Apple allows " + std::to_string(set.maxCount) + ".");
            set.replacing = screenshotPlacements(set.versionLocalizationID, group, stop);
            // Different counts already prove a change and spare the library request. Equal counts
            // are also what showsSameImages needs to index both lists.
            if (set.files.size() == set.replacing.size()) {
                if (!index) index = libraryImageIndex(listing.app.id, clock_.now(), stop);
                set.unchanged = showsSameImages(set, *index);
            }
            if (!set.unchanged && !set.replacing.empty())
                plan.warnings.push_back(locale + " " + group + ": replaces " +
                                        screenshotCount(set.replacing.size()) + " already there.");
            plan.sets.push_back(std::move(set));
        }
    }
    // Comes last because the review skips unchanged sets and keeps pointers into the finished
    // list. Without a review function the step is left out.
    if (review) addReviewFindings(plan, base, review);
    return plan;
}

} // namespace lumo
