#pragma once

#include "app/model/ScreenshotGallery.h"
#include "app/ui/components/Surfaces.h"

#include <string>
#include <vector>

class QComboBox;
class QVBoxLayout;

namespace lumo {

class ExpandBox;
class FlowLayout;
class ScreenshotsScreenModel;
class SegmentedPicker;
class ThemedLabel;

// The images in the screenshot folder for one language at a time: the finished screenshots or the
// raw captures, a strip of thumbnails per chosen device; a click opens the file.
class GalleryCard : public Card {
    Q_OBJECT
public:
    explicit GalleryCard(ScreenshotsScreenModel& screen, QWidget* parent = nullptr);

    void refresh();
    // The box of the device strips, whose height moves when another language's strips come in.
    ExpandBox& strips() { return *stripsBox_; }

private:
    struct ShownStrip {
        std::string device;
        std::vector<ScreenshotGallery::Image> images;
        bool operator==(const ShownStrip&) const = default;
    };
    void showLocales(const std::vector<std::string>& locales, const std::string& shown);
    void showStrips(bool captures, const std::string& locale);

    ScreenshotsScreenModel& screen_;
    ThemedLabel* title_;
    SegmentedPicker* kind_;
    QComboBox* menu_;
    QWidget* pills_;
    std::vector<std::string> pillLocales_; // the locales the pills stand for, in order
    QVBoxLayout* strips_;
    ExpandBox* stripsBox_;
    std::vector<ShownStrip> shownStrips_;
    std::string stripsLocale_; // the language the strips show
};

} // namespace lumo
