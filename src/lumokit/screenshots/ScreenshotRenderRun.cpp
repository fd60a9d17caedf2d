#include "apptext/FileBytes.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPaths.h"
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScreenshotTemplate.h"
#include "store/Catalog.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace lumo {

namespace {

// Stale images named in one note, before the rest are counted.
constexpr size_t staleNamesShown = 10;

std::string imageFileName(int number) {
    std::string digits = std::to_string(number);
    return (digits.size() < 2 ? "0" : "") + digits + ".png";
}

std::string withLocale(std::string path, const std::string& locale) {
    static const std::string placeholder = "{locale}";
    for (size_t at = path.find(placeholder); at != std::string::npos; at = path.find(placeholder, at + locale.size()))
        path.replace(at, placeholder.size(), locale);
    return path;
}

template <typename Value>
const Value* entryFor(const std::map<std::string, Value>& map, const std::string& code, const std::string& appStore) {
    auto found = map.find(code);
    if (found == map.end()) found = map.find(appStore);
    return found == map.end() ? nullptr : &found->second;
}

// The image number a file name holds ("07.png" is 7); none for any other name.
std::optional<int> renderedNumber(const std::string& name) {
    if (name.size() < 6 || !name.ends_with(".png")) return std::nullopt;
    const std::string digits = name.substr(0, name.size() - 4);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits.size() > 6)
        return std::nullopt;
    return std::stoi(digits);
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    const size_t shown = std::min(names.size(), staleNamesShown);
    for (size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : (i + 1 == shown && shown == names.size() ? " and " : ", ")) + names[i];
    if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

// The run of one specification: its notes, and where it is while it draws and writes.
class RenderRun {
public:
    RenderRun(const ScreenshotSetSpec& spec, std::string root) : spec_(spec), root_(std::move(root)) {}

    std::vector<std::string> run(std::vector<std::string> locales) {
        addTemplateNotes();
        std::sort(locales.begin(), locales.end());
        checkDevices(locales);
        for (const auto& code : locales) renderLocale(code);
        return std::move(notes_);
    }

private:
    void addTemplateNotes() {
        const auto& known = ScreenshotTemplate::all();
        std::set<std::string> unknown;
        for (const auto& shot : spec_.shots)
            if (shot.templateID && std::none_of(known.begin(), known.end(), [&](const ScreenshotTemplate& t) {
                    return t.id == *shot.templateID;
                }))
                unknown.insert(*shot.templateID);
        for (const auto& id : unknown) notes_.push_back("Unknown template \"" + id + "\"; drew \"framed\" instead.");
    }

    // Every device is looked up before anything is written, when any locale is to be drawn at all.
    void checkDevices(const std::vector<std::string>& locales) const {
        const bool anyLocale = std::any_of(locales.begin(), locales.end(),
                                           [](const std::string& code) { return Catalog::appStoreLocale(code).has_value(); });
        if (!anyLocale) return;
        for (const auto& id : spec_.devices)
            if (ScreenshotDevice::find(id) == nullptr) throw ScreenshotRenderer::Failure::unknownDevice(id);
    }

    void renderLocale(const std::string& code) {
        const auto appStore = Catalog::appStoreLocale(code);
        if (!appStore) {
            notes_.push_back(code + ": not an App Store language code, skipped. Use one like ar-SA or pt-BR.");
            return;
        }
        if (*appStore != code) notes_.push_back(code + ": used Apple's code " + *appStore + ".");
        for (const auto& id : spec_.devices) renderDevice(code, *appStore, *ScreenshotDevice::find(id));
    }

    void renderDevice(const std::string& code, const std::string& appStore, const ScreenshotDevice& device) {
        const std::string folder = root_ + "/" + appStore + "/" + device.id;
        place_ = appStore + "/" + device.id;
        number_ = 0;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) stop(error, "create the folder " + folder, place_);
        for (const auto& shot : spec_.shots) renderShot(shot, code, appStore, device, folder);
        noteStaleImages(folder);
    }

    void renderShot(const ScreenshotSetSpec::Shot& shot, const std::string& code, const std::string& appStore,
                    const ScreenshotDevice& device, const std::string& folder) {
        const auto capture = shot.captures.find(device.id);
        if (capture == shot.captures.end()) return;
        const auto* words = entryFor(shot.text, code, appStore);
        if (words == nullptr) {
            notes_.push_back(place_ + ": localized headline missing, so this screenshot wasn't drawn.");
            return;
        }
        const std::string path = withLocale(capture->second, appStore);
        const std::string templateID = shot.templateID.value_or("framed");
        const bool panorama = templateID == "panorama";
        const std::vector<ScreenshotSetSpec::Text>* nextPages =
            panorama && shot.nextPages ? entryFor(*shot.nextPages, code, appStore) : nullptr;
        std::error_code error;
        if (!std::filesystem::exists(ScreenshotPaths::standardized(path), error)) {
            number_ += 1 + (nextPages != nullptr ? static_cast<int>(nextPages->size()) : 0);
            notes_.push_back(place_ + "/" + imageFileName(number_) + ": no capture at " + path +
                             ", so this screenshot wasn't drawn. Capture it (file_captures) and render again.");
            return;
        }
        const ScreenshotStyle style = shot.style ? *shot.style : spec_.style.value_or(ScreenshotStyle{});
        std::vector<RenderResult> results;
        try {
            if (panorama) {
                std::vector<ScreenshotSetSpec::Text> texts{*words};
                if (nextPages != nullptr) texts.insert(texts.end(), nextPages->begin(), nextPages->end());
                results = ScreenshotRenderer::drawPanorama(path, texts, device, style, appStore, ScreenshotRenderer::panoramaTilt);
            } else {
                std::optional<std::string> second;
                if (shot.secondCaptures)
                    if (const auto found = shot.secondCaptures->find(device.id); found != shot.secondCaptures->end())
                        second = withLocale(found->second, appStore);
                const ScreenshotShot drawn{path, words->headline, words->subheadline, templateID, second};
                results.push_back(ScreenshotRenderer::drawShot(drawn, device, style, appStore));
            }
        } catch (const ScreenshotRenderer::Failure& failure) {
            throw ScreenshotRenderer::Failure::adding(failure, stopSentence(place_ + "/" + imageFileName(number_ + 1)));
        }
        for (const auto& result : results) writeResult(result, folder);
    }

    void writeResult(const RenderResult& result, const std::string& folder) {
        number_ += 1;
        const std::string name = imageFileName(number_);
        try {
            writeFileAtomically(folder + "/" + name, result.png);
        } catch (const std::system_error& error) {
            stop(error.code(), "write " + folder + "/" + name, place_ + "/" + name);
        }
        ++written_;
        for (const auto& note : result.notes) notes_.push_back(place_ + "/" + name + ": " + note);
    }

    // Images numbered past this run's last one are from an earlier, longer run: they are named, not
    // taken for part of this set.
    void noteStaleImages(const std::string& folder) {
        std::vector<std::string> stale;
        for (const auto& name : ScreenshotFiles::visibleNames(folder))
            if (const auto number = renderedNumber(name); number && *number > number_) stale.push_back(name);
        if (stale.empty()) return;
        notes_.push_back(place_ + ": " + joinedNames(stale) + (stale.size() == 1 ? " is" : " are") +
                         " left from an earlier, longer render and " + (stale.size() == 1 ? "wasn't" : "weren't") +
                         " redrawn; delete " + (stale.size() == 1 ? "it" : "them") +
                         " so the set holds only this render's images.");
    }

    std::string stopSentence(const std::string& image) const {
        return "The render stopped at " + image + ": the " + std::to_string(written_) +
               (written_ == 1 ? " image" : " images") + " written before it " + (written_ == 1 ? "is" : "are") +
               " whole, and " + image + " and the rest of the set are missing.";
    }

    [[noreturn]] void stop(std::error_code code, const std::string& step, const std::string& image) const {
        throw std::system_error(code, "Couldn't " + step + ". " + stopSentence(image) + " The reason");
    }

    const ScreenshotSetSpec& spec_;
    const std::string root_;
    std::vector<std::string> notes_;
    std::string place_; // "<locale>/<device>" being filled
    int number_ = 0;    // the last image number used in that folder
    int written_ = 0;   // images written by the whole run
};

} // namespace

std::vector<std::string> ScreenshotRenderer::render(const ScreenshotSetSpec& spec, const std::string& folder,
                                                    const std::optional<std::vector<std::string>>& locales) {
    std::vector<std::string> codes;
    if (locales) {
        codes = *locales;
    } else {
        std::set<std::string> used;
        for (const auto& shot : spec.shots)
            for (const auto& [code, text] : shot.text) used.insert(code);
        codes.assign(used.begin(), used.end());
    }
    return RenderRun(spec, ScreenshotPaths::standardized(folder)).run(std::move(codes));
}

} // namespace lumo
