#pragma once

#include "app/ui/components/Surfaces.h"

#include <QPointer>

class QCheckBox;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVariantAnimation;

namespace lumo {

class AgentHistory;
class AppIcon;
class AppModel;
class LiveDot;
class Pill;
class Popover;
class Veil;

// The newest agent call of the last two minutes, under the step's screen: who, which app (when not
// this one), which step, what, whether it failed, how long ago and how many calls; the Follow
// switch and the History button. Absent without such a call. Looked at every second. Coming and
// going, it grows from (and sinks into) the bottom edge while its content fades.
class AgentActivityBar : public FilledArea {
    Q_OBJECT
public:
    explicit AgentActivityBar(AppModel& model, QWidget* parent = nullptr);

    bool compact() const { return compact_; }
    QCheckBox& follow() { return *follow_; }
    QToolButton& history() { return *history_; }
    Popover* historyPopover() const;
    AgentHistory* historyList() const;
    ThemedLabel& summary() { return *summary_; }
    ThemedLabel& timeText() { return *time_; }
    LiveDot& dot() { return *dot_; }
    QWidget& appChip() { return *chip_; }
    Pill& failed() { return *failed_; }
    // Whether a recent call is shown (the bar may still be leaving when not).
    bool present() const { return present_; }
    // How far the bar is in, from 0 (gone) to 1.
    double presence() const { return presence_; }
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showHistory();
    // The History button's symbol in the text colour of the appearance.
    void paintHistorySymbol();
    void setPresent(bool present);
    void applyPresence();

    AppModel& model_;
    bool compact_ = false;
    bool present_ = false;
    bool started_ = false;
    double presence_ = 0;
    QPointer<QVariantAnimation> comeAndGo_;
    QWidget* row_;
    Veil* veil_;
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
    QPointer<Popover> popover_;
    QPointer<AgentHistory> historyList_;
};

// The history popover's content: the activity list as a timeline, with the agents and the
// failures counted. It follows the model's activity while open, keeping its scroll position.
class AgentHistory : public QWidget {
    Q_OBJECT
public:
    explicit AgentHistory(AppModel& model, QWidget* parent = nullptr);
    ThemedLabel& subtitle() { return *subtitle_; }
    int rowCount() const { return rows_; }

private:
    void refill();
    QWidget* timeline();

    AppModel& model_;
    ThemedLabel* subtitle_;
    Pill* failures_;
    QScrollArea* scroll_;
    int rows_ = 0;
};

} // namespace lumo
