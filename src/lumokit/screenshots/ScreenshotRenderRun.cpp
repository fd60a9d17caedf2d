#include "apptext/FileBytes.h"
#include "base/BoundedThreadPool.h"
#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPaths.h"
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/ScreenshotTemplate.h"
#include "store/Catalog.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <system_error>

namespace lumo {

namespace {

// Stale images named in one note, before the rest are counted.
constexpr size_t staleNamesShown = 10;
// The drawings under way hold at most this much pixel memory between them (canvases and decoded
// images, 4 bytes a pixel), however many cores draw; a single larger drawing still runs, alone.
constexpr int64_t pixelBytesInFlight = int64_t{1} << 30;

// The pixel memory one image takes decoded; 0 when its header can't be read (the drawing then fails).
int64_t decodedBytes(const std::string& path) {
    const auto info = ImageHeaders::read(ScreenshotPaths::standardized(path));
    return info ? 4 * info->width * info->height : 0;
}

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

// One step of a run, in run order: a note, a folder to fill (its image numbers start again), a
// capture that is missing (it holds `pages` numbers and gets a note), a drawing, or the look for
// images left past the folder's last number.
struct RenderStep {
    enum class Kind { note, folder, missingCapture, drawing, staleImages };
    Kind kind = Kind::note;
    std::string text;  // the note, the folder or the missing capture's path
    std::string place; // "<locale>/<device>" of the folder being filled
    int pages = 0;
    std::function<std::vector<RenderResult>()> draw;
    int64_t pixelBytes = 0; // what a drawing holds while it runs
};

// The run of one screenshot set. It first lays the run out as steps (cheap: no drawing), then draws
// on a pool of threads while this thread writes the images and makes the notes strictly in run
// order, so files, notes and the point where a failure stops the run are those of a run on one thread.
class RenderRun {
public:
    RenderRun(const ScreenshotSetSpec& shotSet, std::string root, size_t workers, std::stop_token stop)
        : shotSet_(shotSet), root_(std::move(root)),
          workers_(workers == 0 ? BoundedThreadPool::coreCount() : workers), stop_(std::move(stop)) {}

    std::vector<std::string> run(std::vector<std::string> locales) {
        addTemplateNotes();
        std::sort(locales.begin(), locales.end());
        checkDevices(locales);
        for (const auto& code : locales) planLocale(code);
        perform();
        return std::move(notes_);
    }

private:
    void addTemplateNotes() {
        const auto& known = ScreenshotTemplate::all();
        std::set<std::string> unknown;
        for (const auto& shot : shotSet_.shots)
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
        for (const auto& id : shotSet_.devices)
            if (ScreenshotDevice::find(id) == nullptr) throw ScreenshotRenderer::Failure::unknownDevice(id);
    }

    void addNote(std::string text) { steps_.push_back({RenderStep::Kind::note, std::move(text), "", 0, {}}); }

    void planLocale(const std::string& code) {
        const auto appStore = Catalog::appStoreLocale(code);
        if (!appStore) {
            addNote(code + ": not an App Store language code, skipped. Use one like ar-SA or pt-BR.");
            return;
        }
        if (*appStore != code) addNote(code + ": used Apple's code " + *appStore + ".");
        for (const auto& id : shotSet_.devices) planDevice(code, *appStore, *ScreenshotDevice::find(id));
    }

    void planDevice(const std::string& code, const std::string& appStore, const ScreenshotDevice& device) {
        const std::string folder = root_ + "/" + appStore + "/" + device.id;
        const std::string place = appStore + "/" + device.id;
        steps_.push_back({RenderStep::Kind::folder, folder, place, 0, {}});
        for (const auto& shot : shotSet_.shots) planShot(shot, code, appStore, device, place);
        steps_.push_back({RenderStep::Kind::staleImages, folder, place, 0, {}});
    }

    void planShot(const ScreenshotSetSpec::Shot& shot, const std::string& code, const std::string& appStore,
                  const ScreenshotDevice& device, const std::string& place) {
        const auto capture = shot.captures.find(device.id);
        if (capture == shot.captures.end()) return;
        const auto* words = entryFor(shot.text, code, appStore);
        if (words == nullptr) {
            addNote(place + ": localized headline missing, so this screenshot wasn't drawn.");
            return;
        }
        const std::string path = withLocale(capture->second, appStore);
        const std::string templateID = shot.templateID.value_or("framed");
        const bool panorama = templateID == "panorama";
        const std::vector<ScreenshotSetSpec::Text>* nextPages =
            panorama && shot.nextPages ? entryFor(*shot.nextPages, code, appStore) : nullptr;
        std::error_code error;
        if (!std::filesystem::exists(ScreenshotPaths::standardized(path), error)) {
            const int pages = 1 + (nextPages != nullptr ? static_cast<int>(nextPages->size()) : 0);
            steps_.push_back({RenderStep::Kind::missingCapture, path, place, pages, {}});
            return;
        }
        const ScreenshotStyle style = shot.style ? *shot.style : shotSet_.style.value_or(ScreenshotStyle{});
        RenderStep step{RenderStep::Kind::drawing, "", place, 0, {}};
        const auto [width, height] = device.mainSize();
        const size_t pageTexts = 1 + (nextPages != nullptr ? nextPages->size() : 0);
        const int64_t pages = !panorama ? 1 : pageTexts >= 3 ? 3 : 2;
        step.pixelBytes = 4 * width * height * pages + decodedBytes(path) +
                          (style.backgroundImage ? decodedBytes(*style.backgroundImage) : 0);
        if (panorama) {
            std::vector<ScreenshotSetSpec::Text> texts{*words};
            if (nextPages != nullptr) texts.insert(texts.end(), nextPages->begin(), nextPages->end());
            step.draw = [path, texts = std::move(texts), &device, style, appStore] {
                return ScreenshotRenderer::drawPanorama(path, texts, device, style, appStore, ScreenshotRenderer::panoramaTilt);
            };
        } else {
            std::optional<std::string> second;
            if (shot.secondCaptures)
                if (const auto found = shot.secondCaptures->find(device.id); found != shot.secondCaptures->end())
                    second = withLocale(found->second, appStore);
            if (second && templateID == "duo") step.pixelBytes += decodedBytes(*second);
            step.draw = [drawn = ScreenshotShot{path, words->headline, words->subheadline, templateID, second}, &device,
                         style, appStore] {
                return std::vector<RenderResult>{ScreenshotRenderer::drawShot(drawn, device, style, appStore)};
            };
        }
        steps_.push_back(std::move(step));
    }

    // Drawings run ahead on the pool, at most a few per thread, so only that many finished images
    // wait in memory for their turn to be written.
    void perform() {
        std::vector<const RenderStep*> drawings;
        for (const auto& step : steps_) {
            if (step.kind == RenderStep::Kind::drawing) drawings.push_back(&step);
            // A killed render's temporary files would otherwise stay until the same image is written again.
            if (step.kind == RenderStep::Kind::folder) removeDeadTemporariesIn(step.text);
        }
        const size_t threads = std::min(workers_, drawings.size());
        const size_t ahead = 2 * threads;
        std::deque<std::future<std::vector<RenderResult>>> drawn;
        size_t handed = 0;
        int64_t inFlight = 0; // pixel bytes of the drawings handed out and not yet written
        std::optional<BoundedThreadPool> pool;
        if (threads > 0) pool.emplace(threads, ahead);
        const auto handOut = [&] {
            for (; handed < drawings.size() && drawn.size() < ahead; ++handed) {
                const int64_t bytes = drawings[handed]->pixelBytes;
                if (!drawn.empty() && inFlight + bytes > pixelBytesInFlight) break;
                inFlight += bytes;
                auto task = std::make_shared<std::packaged_task<std::vector<RenderResult>()>>(drawings[handed]->draw);
                drawn.push_back(task->get_future());
                pool->submit([task] { (*task)(); });
            }
        };
        handOut();
        for (const auto& step : steps_) {
            switch (step.kind) {
            case RenderStep::Kind::note: notes_.push_back(step.text); break;
            case RenderStep::Kind::folder: createFolder(step.text, step.place); break;
            case RenderStep::Kind::missingCapture:
                number_ += step.pages;
                notes_.push_back(step.place + "/" + imageFileName(number_) + ": no capture at " + step.text +
                                 ", so this screenshot wasn't drawn. Capture it (file_captures) and render again.");
                break;
            case RenderStep::Kind::staleImages: noteStaleImages(step.text, step.place); break;
            case RenderStep::Kind::drawing: {
                // Between two images; the drawings still waiting go with the pool.
                if (stop_.stop_requested()) throw stopped(step.place + "/" + imageFileName(number_ + 1));
                const auto results = finished(drawn.front(), step);
                drawn.pop_front();
                inFlight -= step.pixelBytes;
                handOut();
                writeResults(results, step);
                break;
            }
            }
        }
    }

    std::vector<RenderResult> finished(std::future<std::vector<RenderResult>>& drawing, const RenderStep& step) const {
        try {
            return drawing.get();
        } catch (const ScreenshotRenderer::Failure& failure) {
            throw ScreenshotRenderer::Failure::adding(failure, stopSentence(step.place + "/" + imageFileName(number_ + 1)));
        }
    }

    void createFolder(const std::string& folder, const std::string& place) {
        number_ = 0;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) stop(error, "create the folder " + folder, place);
    }

    void writeResults(const std::vector<RenderResult>& results, const RenderStep& step) {
        const std::string folder = root_ + "/" + step.place;
        for (const auto& result : results) {
            const std::string name = imageFileName(++number_);
            try {
                writeFileAtomically(folder + "/" + name, result.png);
            } catch (const std::system_error& error) {
                stop(error.code(), "write " + folder + "/" + name, step.place + "/" + name);
            }
            ++written_;
            for (const auto& note : result.notes) notes_.push_back(step.place + "/" + name + ": " + note);
        }
    }

    // Images numbered past this run's last one are from an earlier, longer run: they are named, not
    // taken for part of this set.
    void noteStaleImages(const std::string& folder, const std::string& place) {
        std::vector<std::string> stale;
        for (const auto& name : ScreenshotFiles::visibleNames(folder))
            if (const auto number = renderedNumber(name); number && *number > number_) stale.push_back(name);
        if (stale.empty()) return;
        notes_.push_back(place + ": " + joinedNames(stale) + (stale.size() == 1 ? " is" : " are") +
                         " left from an earlier, longer render and " + (stale.size() == 1 ? "wasn't" : "weren't") +
                         " redrawn; delete " + (stale.size() == 1 ? "it" : "them") +
                         " so the set holds only this render's images.");
    }

    std::string stopSentence(const std::string& image) const {
        return "The render stopped at " + image + ": " + wholeAndMissing(image);
    }

    std::runtime_error stopped(const std::string& image) const {
        return std::runtime_error("The render was stopped at " + image + ": " + wholeAndMissing(image));
    }

    std::string wholeAndMissing(const std::string& image) const {
        return "the " + std::to_string(written_) + (written_ == 1 ? " image" : " images") +
               " written before it " + (written_ == 1 ? "is" : "are") + " whole, and " + image +
               " and the rest of the set are missing.";
    }

    [[noreturn]] void stop(std::error_code code, const std::string& step, const std::string& image) const {
        throw std::system_error(code, "Couldn't " + step + ". " + stopSentence(image) + " The reason");
    }

    const ScreenshotSetSpec& shotSet_;
    const std::string root_;
    const size_t workers_;
    const std::stop_token stop_;
    std::vector<RenderStep> steps_;
    std::vector<std::string> notes_;
    int number_ = 0;  // the last image number used in the folder being filled
    int written_ = 0; // images written by the whole run
};

} // namespace

std::vector<std::string> ScreenshotRenderer::render(const ScreenshotSetSpec& shotSet,
                                                    const std::string& folder,
                                                    const std::optional<std::vector<std::string>>& locales,
                                                    size_t workers, std::stop_token stop) {
    std::vector<std::string> codes;
    if (locales) {
        codes = *locales;
    } else {
        std::set<std::string> used;
        for (const auto& shot : shotSet.shots)
            for (const auto& [code, text] : shot.text) used.insert(code);
        codes.assign(used.begin(), used.end());
    }
    return RenderRun(shotSet, ScreenshotPaths::standardized(folder), workers, std::move(stop))
        .run(std::move(codes));
}

} // namespace lumo
