// The window as the program opens it (on the store LUMO_DB names, ended as the program ends it), with
// a pass of its agent runner started at once for the app whose id is the one argument: what the
// tests of the window's ending send their signals to.
#include "app/model/AppModel.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/ui/window/LumoApp.h"
#include "app/ui/window/QuitOnEndSignals.h"
#include "base/GroupSupervisor.h"
#include "store/TrackedApp.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // As the program, it supervises the groups of the agents it starts.
    if (lumo::GroupSupervisor::asked(argc, argv)) lumo::GroupSupervisor::run(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: lumo_window_ending_probe APP_ID\n");
        return 2;
    }
    QApplication application(argc, argv);
    lumo::quitOnEndSignals(application);
    lumo::LumoApp app;
    app.showMainWindow();
    lumo::TrackedApp tracked;
    tracked.id = argv[1];
    tracked.name = argv[1];
    app.model().releaseAgent().run(tracked, "Check the listing.", false, app.model().store());
    return QApplication::exec();
}
