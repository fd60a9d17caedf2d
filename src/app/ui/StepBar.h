#pragma once

#include "app/model/Step.h"

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <optional>

namespace lumo {

class AppModel;
class StepBar;

// One step of the bar: badge, title and agent dot, in one of the bar's three layouts.
class StepItem : public QAbstractButton {
    Q_OBJECT
public:
    StepItem(StepBar& bar, Step step);
    Step step() const { return step_; }
    bool showsBadge() const;
    bool showsTitle() const;
    bool showsDot() const { return dot_; }
    QSize sizeHint() const override;
    // The width in a layout (1 to 3) when selected or not.
    int widthIn(int layout, bool selected) const;
    void setDot(bool shown, const QString& tooltip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    StepBar& bar_;
    Step step_;
    bool dot_ = false;
};

// The eight steps of an app's workspace. Of three layouts (every badge and title; the selected
// step's badge only; the selected step's title only) the first that fits is shown.
class StepBar : public QWidget {
    Q_OBJECT
public:
    explicit StepBar(AppModel& model, QWidget* parent = nullptr);

    AppModel& model() { return model_; }
    int layoutShown() const { return layout_; }
    std::optional<Step> hovered() const { return hovered_; }
    void setHovered(std::optional<Step> step) {
        hovered_ = step;
        update();
    }
    StepItem& item(Step step) { return *items_[static_cast<size_t>(step)]; }
    // Re-evaluates the agent dots (every 5 s, and when the activity changes).
    void refreshDots();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseLayout();

    AppModel& model_;
    std::array<StepItem*, 8> items_{};
    int layout_ = 1;
    std::optional<Step> hovered_;
};

} // namespace lumo
