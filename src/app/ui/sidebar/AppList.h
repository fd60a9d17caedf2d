#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class QLineEdit;
class QListView;
class QPushButton;

namespace lumo {

class AppModel;
class RowHover;
class SidebarListModel;
class ThemedLabel;
class SymbolView;

// Paints the sidebar's rows: the "All apps" row, group headers, and app rows with icon, short
// name, activity dot, downloads and star.
class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SidebarDelegate(AppModel& model, SidebarListModel& rows, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Where each part of an entry row sits.
    struct Parts {
        QRect icon;
        QRect name;
        QRect dot;
        QRect downloads;
        QRect star;
    };
    static Parts partsOf(const QRect& row, int downloads, bool dot);
    // Where the star of an entry row sits.
    static QRect starRect(const QRect& row);
    // Where the activity dot's ring of an entry row reaches.
    QRect dotRingRect(const QRect& row, int index) const;
    void setHover(const RowHover* hover) { hover_ = hover; }

private:
    AppModel& model_;
    SidebarListModel& rows_;
    const RowHover* hover_ = nullptr;
};

// The account state under the sidebar: a sign-in prompt, a product-list problem with "Retry", or
// nothing.
class VantorSidebarFooter : public QWidget {
    Q_OBJECT
public:
    explicit VantorSidebarFooter(AppModel& model, QWidget* parent = nullptr);
    QPushButton& signInButton() { return *signIn_; }

private:
    void refresh();

    AppModel& model_;
    QWidget* prompt_;
    QPushButton* signIn_;
    QWidget* problem_;
    ThemedLabel* problemText_;
};

// The sidebar column: search, the list of apps, the empty states and the account footer.
class AppList : public QWidget {
    Q_OBJECT
public:
    explicit AppList(AppModel& model, QWidget* parent = nullptr);

    QListView& list() { return *list_; }
    QLineEdit& search() { return *search_; }
    SidebarListModel& rows() { return *rows_; }
    // The placeholder over the list: "No apps yet", no results, or hidden.
    QWidget& placeholder() { return *placeholder_; }
    VantorSidebarFooter& footer() { return *footer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Listens to the pulse while a row shows an activity dot and the list is on screen; each beat
    // repaints only the dots' rings.
    void syncPulse();
    void showSelection();
    void showPlaceholder();
    void showContextMenu(const QPoint& at);

    AppModel& model_;
    SidebarListModel* rows_;
    QLineEdit* search_;
    QListView* list_;
    SidebarDelegate* delegate_;
    QWidget* placeholder_;
    SymbolView* placeholderSymbol_;
    ThemedLabel* placeholderTitle_;
    ThemedLabel* placeholderText_;
    VantorSidebarFooter* footer_;
    bool showingSelection_ = false;
};

} // namespace lumo
