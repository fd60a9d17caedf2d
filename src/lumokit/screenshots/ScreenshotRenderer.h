#pragma once

#include "screenshots/ScreenshotSetSpec.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

struct ScreenshotDevice;

// The renderer's operations and errors. The drawing itself lives in the drawing module
// (ScreenshotDrawing), which the first drawing opens; what is here decides what to draw and where.
struct ScreenshotRenderer {
    ScreenshotRenderer() = delete;

    // What can stop a drawing or a render run; what() is the sentence shown to the caller. Visible
    // by default: the drawing module throws it across the module boundary.
    class __attribute__((visibility("default"))) Failure : public std::runtime_error {
    public:
        enum class Kind { unreadable, unknownDevice, drawing };

        static Failure unreadable(const std::string& path) {
            return {Kind::unreadable, "Can't read the image at " + path + "."};
        }
        static Failure tooLarge(const std::string& path, int64_t width, int64_t height) {
            return {Kind::unreadable, "The image at " + path + " is " + std::to_string(width) + " \u00d7 " +
                                          std::to_string(height) + " pixels, more than the " +
                                          std::to_string(largestImagePixels / 1'000'000) +
                                          " million a screenshot is drawn from. "
                                          "Scale it down to the device's screen size and render again."};
        }
        static Failure unknownDevice(const std::string& id) {
            return {Kind::unknownDevice, "Unknown screenshot device " + id + "."};
        }
        static Failure drawing() { return {Kind::drawing, "Couldn't draw the screenshot."}; }
        // The same failure with a further sentence (where a run stopped).
        static Failure adding(const Failure& failure, const std::string& sentence) {
            return {failure.kind(), std::string(failure.what()) + " " + sentence};
        }

        Kind kind() const { return kind_; }

    private:
        Failure(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
        Kind kind_;
    };

    // Images of more pixels are refused before they are decoded: at 4 bytes a pixel each decoded
    // image then takes at most 96 MB (a screenshot canvas has under 6 million pixels).
    static constexpr int64_t largestImagePixels = 24'000'000;

    // The tilt of the panorama's device, in degrees (leaning the other way in right-to-left languages).
    static constexpr double panoramaTilt = -14;
    // Frame widths (a share of the outer frame) are kept below a half, where the bezel would swallow
    // the screen and the frame would turn inside out.
    static constexpr double largestFrameWidth = 0.45;

    // The headline's base size in the framed arrangement on a W x H canvas: a share of the canvas's
    // shorter side, the layout's headlineSize (else 0.085), or 0.062 for the landscape arrangement
    // without layout, whose text stands beside the device. Not a share of the width on a landscape
    // canvas: the text band above the device is a share of the height, and a width-sized headline
    // would not fit it. The text-space advice sizes its headline with this same rule, so the room an
    // agent is told of is the room the render gives.
    static double framedHeadlineSize(const ScreenshotStyle& style, double width, double height) {
        const double shorter = std::min(width, height);
        if (!style.layout) return (height < width ? 0.062 : 0.085) * shorter;
        return style.layout->headlineSize.value_or(0.085) * shorter;
    }

    // One finished screenshot of a shot on the device's main canvas, in the locale (an App Store
    // code; its right-to-left flag comes from the catalog).
    static RenderResult drawShot(const ScreenshotShot& shot, const ScreenshotDevice& device,
                                 const ScreenshotStyle& style, const std::string& locale);
    // Two or three pages with one tilted device across the seam of the first two.
    static std::vector<RenderResult> drawPanorama(const std::string& capture,
                                                  const std::vector<ScreenshotSetSpec::Text>& texts,
                                                  const ScreenshotDevice& device, const ScreenshotStyle& style,
                                                  const std::string& locale, double tilt);

    // Draws the set into "<folder>/<locale>/<device>/NN.png" and returns the notes for the agent.
    // Every device id is checked before anything is written. A run that stops on an error keeps
    // the images it wrote whole and names in the error where it stopped; so does a stop request,
    // which ends the run before the next image (std::runtime_error "The render was stopped at ...").
    // Images are drawn on `workers` threads (0: one per core); files and notes are the same for any
    // number.
    static std::vector<std::string> render(const ScreenshotSetSpec& shotSet, const std::string& folder,
                                           const std::optional<std::vector<std::string>>& locales,
                                           size_t workers = 0, std::stop_token stop = {});
};

} // namespace lumo
