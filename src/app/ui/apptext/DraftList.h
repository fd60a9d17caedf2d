#pragma once

#include <QListView>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QMessageBox;

namespace lumo {

class DraftListHeadings;
class DraftListModel;
class LinkButton;
struct AppTextDraftRow;

// The list view of the drafts: as tall as its rows up to a cap, then it scrolls. Copy takes the
// selected draft's translation.
class DraftListView : public QListView {
    Q_OBJECT
public:
    static constexpr int tallest = 440;

    DraftListView(DraftListModel& rows, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Measures the rows again (new rows, or a new width).
    void measure();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void copySelection();

    DraftListModel& rows_;
    int measuredWidth_ = -1;
    int height_ = 0;
};

// One language's drafts for the owner to check: the English, the translation, what the agent says
// it means and the second opinions, one row each; and a way to discard them all, after asking
// (`discardConfirmed`).
class DraftList : public QWidget {
    Q_OBJECT
public:
    explicit DraftList(QWidget* parent = nullptr);

    void setDrafts(const std::string& language, const std::vector<AppTextDraftRow>& rows);
    const std::string& language() const { return language_; }
    DraftListModel& rows() { return *rows_; }
    DraftListView& view() { return *view_; }
    LinkButton& discardButton() { return *discard_; }
    // The open question before discarding, if any.
    QMessageBox* discardQuestion() const;

Q_SIGNALS:
    void discardConfirmed(const std::string& language);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void askToDiscard();

    std::string language_;
    DraftListModel* rows_;
    DraftListView* view_;
    DraftListHeadings* headings_;
    LinkButton* discard_;
    QPointer<QMessageBox> question_;
};

} // namespace lumo
