#pragma once

#include "app/model/screenshots/CompareShotsView.h"
#include "app/ui/components/Surfaces.h"

#include <array>

class QComboBox;
class QSlider;

namespace lumo {

class ActionButton;
class AppModel;
class CompareShotsSection;
class ImageLoader;
class ScreenshotsScreenModel;
class ThemedLabel;

// "You vs your competitors": the app's screenshots beside those of the apps that most often rank
// above it in one country, per device family. It shows the model's kept list and asks the model to
// read its country's list when that isn't the one kept; images come through the image loader.
class CompareShots : public Card {
    Q_OBJECT
public:
    static constexpr const char* heightKey = "compareShotsHeight";

    CompareShots(AppModel& model, ScreenshotsScreenModel& screen, ImageLoader& loader,
                 QWidget* parent = nullptr);

    void refresh();
    const CompareShotsView& view() const { return view_; }
    const CompareShotsView::State& state() const { return state_; }
    void pickCountry(const std::string& code);
    void setTileHeight(int height);
    int tileHeight() const;
    CompareShotsSection& section(CompareShotsView::Device device);
    QComboBox& countryMenu() { return *countries_; }
    ActionButton& rivalsToggle() { return *toggle_; }
    ActionButton& retryButton() { return *retry_; }

private:
    CompareShotsView::Input input() const;
    void showView(const CompareShotsView& view);
    void showCountries(const CompareShotsView& view);

    AppModel& model_;
    ScreenshotsScreenModel& screen_;
    CompareShotsView::State state_;
    CompareShotsView view_;
    ThemedLabel* subtitle_;
    QComboBox* countries_;
    QSlider* height_;
    QWidget* loading_;
    std::array<CompareShotsSection*, 2> sections_{};
    ActionButton* toggle_;
    ThemedLabel* noRivals_;
    QWidget* failure_;
    ThemedLabel* failureText_;
    ActionButton* retry_;
};

} // namespace lumo
