#pragma once

#include <QDialog>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace lumo {

class ActionButton;
class ThemedLabel;

// The base of the window's sheets: a dialog modal to its window only, opened without a nested
// event loop (so the window can change or close under it). Escape cancels; Return takes the
// default button, also from a one-line field. The content goes above a row of buttons at the
// trailing end. It is deleted when closed. It stands apart from the page it covers: it has an edge,
// and the window behind it is dimmed while it is open.
class Sheet : public QDialog {
    Q_OBJECT
public:
    Sheet(QWidget& window, const QString& title);
    ~Sheet() override;

    QVBoxLayout& content() { return *content_; }
    ThemedLabel& titleLabel() { return *title_; }
    // A widget after the title on its line, vertically centred.
    void addBesideTitle(QWidget* widget);
    // A line under the title, at its leading edge.
    void addBelowTitle(QWidget* widget);
    // A widget at the trailing end of the title's line, vertically centred.
    void addAtTitleEnd(QWidget* widget);
    // A text at the trailing end of the title's line, standing on the title's first baseline
    // however many lines stand under the title.
    void addTextAtTitleEnd(QLabel* label);
    // A bordered button that cancels.
    ActionButton& addCancelButton(const QString& text);
    // The prominent default button: Return presses it; it accepts the sheet.
    ActionButton& addDefaultButton(const QString& text);
    // A widget at the leading end of the button row, before the space that pushes the buttons to
    // the trailing end (a count of what the sheet chose).
    void addBesideButtons(QWidget* widget);
    // The same `padding` on every side and `spacing` between every two parts (title row, each part of
    // the content, button row), for a sheet whose layout asks for its own.
    void setEdges(int padding, int spacing);
    // Shows the sheet over its window, dimmed behind it, and returns at once.
    void present();
    // The veil over the window while the sheet is open; none before and after.
    QWidget* pageDim() const { return dim_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class PageDim;
    void undim();

    QPointer<QWidget> dim_;
    QVBoxLayout* column_;
    ThemedLabel* title_;
    QHBoxLayout* titleRow_;
    QVBoxLayout* titleStack_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
};

} // namespace lumo
