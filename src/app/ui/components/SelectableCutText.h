#pragma once

#include "app/ui/components/TextCut.h"
#include "app/ui/components/ThemedLabel.h"

class QMenu;

namespace lumo {

// A text held to a number of lines and cut with "…" (at the end, or in the middle for paths) that
// the user can still select with the pointer or the keyboard: copying (the shortcut or the context
// menu) carries what the selection covers of the whole text, the hidden part included, and a screen
// reader hears the whole text. Set its text with `setWholeText`; `text()` is what shows.
class SelectableCutText : public ThemedLabel {
    Q_OBJECT
public:
    SelectableCutText(const QString& text, ColorToken color, const QFont& font, QWidget* parent = nullptr);
    const QString& wholeText() const { return whole_; }
    void setWholeText(const QString& text);
    // At most `lines` lines, cut where `mode` says.
    void setCut(int lines, Qt::TextElideMode mode);
    bool isCut() const { return cut_.isCut(); }
    // What the selection covers of the whole text: all of it when everything shown is selected.
    QString selectedWholeText() const;
    void copy() const;
    // The context menu: "Copy" and "Select All".
    QMenu* createContextMenu();

    bool hasHeightForWidth() const override { return lines_ > 1; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void recut();
    int linesAt(int width) const;

    QString whole_;
    int lines_ = 1;
    Qt::TextElideMode mode_ = Qt::ElideRight;
    TextCut cut_;
};

} // namespace lumo
