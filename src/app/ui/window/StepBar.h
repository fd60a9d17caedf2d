#pragma once

#include "app/model/Step.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

class QVariantAnimation;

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
    // With the dot, the agent's line follows the title in the tooltip.
    void setDot(bool shown, const QString& agentLine);
    // Where the agent dot's ring reaches, in the item.
    QRect dotRingRect() const;
    // Brings the badge and title to what the layout shows now: with the bar's spring when the
    // selected step changed, at once otherwise.
    void followLayout(bool animated);
    // How far the badge and title are shown (0 to 1) while they come and go.
    double badgeShown() const { return badgeShown_; }
    double titleShown() const { return titleShown_; }
    QVariantAnimation* change() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The width with the badge and title shown as far as given.
    int widthShowing(double badge, double title) const;

    StepBar& bar_;
    Step step_;
    bool dot_ = false;
    double badgeShown_ = 1;
    double titleShown_ = 1;
    QPointer<QVariantAnimation> change_;
};

// The eight steps of an app's workspace. Of three layouts (every badge and title; the selected
// step's badge only; the selected step's title only) the first that fits is shown. One underline
// marks the selected step and springs across to a newly selected one.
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
    // The underline in the bar, where it is now.
    QRectF underline() const { return underline_; }
    // The underline's slide while it runs.
    QVariantAnimation* slide() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseLayout(bool animated = false);
    void markSelectedStep();
    // Springs the underline from where it is to the newly selected step.
    void slideUnderline();
    // Keeps the underline under the selected step when the items move: at once, or as the new
    // end of a running slide.
    void followUnderline();
    QRectF underlineTarget() const;
    // Listens to the pulse while a dot shows and the bar is on screen.
    void syncPulse();

    AppModel& model_;
    std::array<StepItem*, 8> items_{};
    int layout_ = 1;
    std::optional<Step> hovered_;
    QRectF underline_;
    QPointer<QVariantAnimation> slide_;
};

} // namespace lumo
