#pragma once

#include <QWidget>
#include <string>

class QSplitter;
class QStackedWidget;

namespace lumo {

class AllAppsView;
class AppList;
class AppModel;
class AppWorkspace;
class VantorAppDetail;
class VantorGate;

// The main window's content: only the background until the web-service session is restored, the
// sign-in gate while nobody is signed in, else the sidebar beside the detail of the selection
// (the all-apps table, an app's workspace, a workspace-only app, or the empty state).
class RootView : public QWidget {
    Q_OBJECT
public:
    enum class State { blank, gate, split };
    enum class Detail { none, allApps, workspace, vantorApp, empty };

    explicit RootView(AppModel& model, QWidget* parent = nullptr);

    State state() const { return state_; }
    Detail detailKind() const { return detail_; }
    AppList& sidebar() { return *sidebar_; }
    VantorGate& gate() { return *gate_; }
    QWidget* detail() const { return detailWidget_; }
    AllAppsView* allAppsView() const;
    AppWorkspace* workspace() const;
    VantorAppDetail* vantorAppDetail() const;

Q_SIGNALS:
    void settingsRequested();
    // The detail area now shows something else; its title is the window's.
    void titleChanged(const QString& title);

private:
    void showState();
    void showDetail();

    AppModel& model_;
    QStackedWidget* pages_;
    VantorGate* gate_;
    QSplitter* split_;
    AppList* sidebar_;
    QStackedWidget* detailArea_;
    QWidget* detailWidget_ = nullptr;
    State state_ = State::blank;
    Detail detail_ = Detail::none;
    std::string detailKey_;
};

} // namespace lumo
