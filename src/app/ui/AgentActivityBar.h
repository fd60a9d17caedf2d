#pragma once

#include "app/ui/components/Surfaces.h"

#include <QPointer>

class QCheckBox;
class QHBoxLayout;
class QToolButton;

namespace lumo {

class AppIcon;
class AppModel;
class LiveDot;
class Pill;

// The newest agent call of the last two minutes, under the step's screen: who, which app (when not
// this one), which step, what, whether it failed, how long ago and how many calls; the Follow
// switch and the History button. Absent without such a call. Looked at every second.
class AgentActivityBar : public FilledArea {
    Q_OBJECT
public:
    explicit AgentActivityBar(AppModel& model, QWidget* parent = nullptr);

    bool compact() const { return compact_; }
    QCheckBox& follow() { return *follow_; }
    QToolButton& history() { return *history_; }
    QWidget* historyPopover() const { return popover_; }
    ThemedLabel& summary() { return *summary_; }
    ThemedLabel& timeText() { return *time_; }
    LiveDot& dot() { return *dot_; }
    QWidget& appChip() { return *chip_; }
    Pill& failed() { return *failed_; }
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showHistory();

    AppModel& model_;
    bool compact_ = false;
    LiveDot* dot_;
    ThemedLabel* agent_;
    QWidget* chip_;
    AppIcon* chipIcon_;
    ThemedLabel* chipName_;
    ThemedLabel* step_;
    ThemedLabel* summary_;
    Pill* failed_;
    ThemedLabel* time_;
    QCheckBox* follow_;
    QToolButton* history_;
    QPointer<QWidget> popover_;
};

// The history popover: the activity list as a timeline, with the agents and the failures counted.
class AgentHistory : public CardSurface {
    Q_OBJECT
public:
    explicit AgentHistory(AppModel& model, QWidget* parent = nullptr);
    ThemedLabel& subtitle() { return *subtitle_; }
    int rowCount() const { return rows_; }

private:
    ThemedLabel* subtitle_;
    int rows_ = 0;
};

} // namespace lumo
