#pragma once

#include "account/SidebarOrder.h"
#include "asc/ASCApp.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;

namespace lumo {

class AppModel;
class ThemedLabel;

// An app that only the Vantor workspace knows: its downloads, its star, what starting does, and
// the start itself once its App Store Connect record is found.
class VantorAppDetail : public QWidget {
    Q_OBJECT
public:
    VantorAppDetail(AppModel& model, SidebarOrder::Entry entry, QWidget* parent = nullptr);

    const SidebarOrder::Entry& entry() const { return entry_; }
    bool looking() const { return looking_; }
    // The first account app whose id is the entry's App Store id.
    std::optional<ASCApp> accountApp() const;
    // The action row's text when it shows one.
    QString actionText() const;
    QWidget* startButton() const { return start_; }
    void setEntry(SidebarOrder::Entry entry);

Q_SIGNALS:
    void settingsRequested();

private:
    void build();
    void refreshAction();
    void loadAccountApps();

    AppModel& model_;
    SidebarOrder::Entry entry_;
    bool looking_ = false;
    QHBoxLayout* action_ = nullptr;
    QWidget* start_ = nullptr;
    QString actionText_;
    int lookup_ = 0;
};

// The whole window while nobody is signed in to Vantor.
class VantorGate : public QWidget {
    Q_OBJECT
public:
    explicit VantorGate(AppModel& model, QWidget* parent = nullptr);
    QWidget& signIn() { return *signIn_; }
    ThemedLabel& failure() { return *failure_; }

private:
    void refresh();

    AppModel& model_;
    QWidget* spinner_;
    QWidget* signIn_;
    ThemedLabel* failure_;
};

} // namespace lumo
