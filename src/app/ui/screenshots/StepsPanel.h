#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace lumo {

class Bar;
class ExpandBox;
class LinkButton;
class ScreenshotsScreenModel;
class Spinner;
class ThemedLabel;

// The screenshot workflow as steps: how far it is done, a strip of every step, and the steps whose
// turn it is (or all of them), with the owner's one decision, approving the main language's look.
class StepsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StepsPanel(ScreenshotsScreenModel& screen, QWidget* parent = nullptr);

    void refresh();

private:
    class Strip;
    QWidget* row(size_t index);

    ScreenshotsScreenModel& screen_;
    bool showAll_ = false;
    Bar* bar_;
    ThemedLabel* count_;
    Spinner* spinner_;
    ThemedLabel* error_;
    Strip* strip_;
    LinkButton* toggle_;
    QVBoxLayout* rows_;
    ExpandBox* rowsBox_;
};

} // namespace lumo
