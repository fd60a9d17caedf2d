#pragma once

#include <stdexcept>
#include <string>

namespace lumo {

// The renderer's operations and errors.
struct ScreenshotRenderer {
    ScreenshotRenderer() = delete;

    // What can stop a drawing or a render run; what() is the sentence shown to the caller.
    class Failure : public std::runtime_error {
    public:
        enum class Kind { unreadable, unknownDevice, drawing };

        static Failure unreadable(const std::string& path) {
            return {Kind::unreadable, "Can't read the image at " + path + "."};
        }
        static Failure unknownDevice(const std::string& id) {
            return {Kind::unknownDevice, "Unknown screenshot device " + id + "."};
        }
        static Failure drawing() { return {Kind::drawing, "Couldn't draw the screenshot."}; }

        Kind kind() const { return kind_; }

    private:
        Failure(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
        Kind kind_;
    };
};

} // namespace lumo
