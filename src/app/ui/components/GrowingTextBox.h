#pragma once

#include <QPlainTextEdit>

namespace lumo {

// A text box as tall as the lines its text wraps to, from `minLines` up to `maxLines`, then
// scrolling: a long pasted line that wraps grows it as a typed line break does.
class GrowingTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    GrowingTextBox(int minLines, int maxLines, QWidget* parent = nullptr);
    // The lines the text takes at the box's width, every wrap counted.
    int wrappedLines() const;

Q_SIGNALS:
    // The box took another height, for a window that follows its fields.
    void heightFitted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitLines();

    int minLines_;
    int maxLines_;
};

} // namespace lumo
