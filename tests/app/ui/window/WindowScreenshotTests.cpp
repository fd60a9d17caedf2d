// The real program under Xvfb: window mode starts from the built binary on a store with a few
// apps and saves what the screen shows into the build folder, for anyone to look at.
#include "ModelFixture.h"
#include "base/SmallFile.h"
#include "fakes/FakeHTTPServer.h"
#include "store/AgentActivity.h"

#include <QImage>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace lumo::testing {
namespace {

class WindowScreenshot : public ModelFixture {
protected:
    void fillStore() {
        const struct {
            const char* id;
            const char* name;
            std::vector<std::string> countries;
        } apps[] = {
            {"chess", "Chess Clock Pro", {"us", "de", "fr"}},
            {"notes", "Field Notes", {"us", "gb"}},
            {"budget", "Budget Buddy", {"us", "jp"}},
            {"sleep", "Sleep Sounds", {"us"}},
        };
        int n = 0;
        for (const auto& app : apps) {
            addApp(app.id, app.name, app.countries);
            for (const std::string& country : app.countries)
                for (const char* term : {"timer", "tracker", "planner"}) {
                    ++n;
                    addKeyword(app.id, country, std::string(term) + " " + app.id,
                               {n % 7 == 0 ? std::nullopt : std::optional<int64_t>(n % 40 + 1), n % 30 + 1},
                               20 + n % 60);
                }
        }
        AgentActivity::record(*server, "claude", "add_keywords", "chess", "Added keywords", true, "languages",
                              schedule.now());
    }
};

// The real program, signed in through the environment to a fake workspace, in light and in dark:
// the sidebar with its groups beside the all-apps table.
TEST_F(WindowScreenshot, ARealWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fillStore();
    // The real program runs on the real clock: its keywords' newest checks are made a day old there,
    // so its start routine finds none due and sends no search to the real App Store.
    const int64_t shift = static_cast<int64_t>(std::time(nullptr)) - static_cast<int64_t>(schedule.now()) + 6 * 86'400;
    exec("UPDATE checks SET checked_at = checked_at + " + std::to_string(shift));
    FakeHTTPServer workspace;
    workspace.on("GET", "/v1/products",
                 FakeResponse::json({{"products",
                                      {{{"id", "p1"}, {"slug", "chess-clock"}, {"name", "Chess Clock Pro"}, {"type", "app"},
                                        {"isStarred", true}, {"appStore", {{"trackId", "chess"}}}},
                                       {{"id", "p2"}, {"slug", "photo-frame"}, {"name", "Photo Frame: Family Album"},
                                        {"type", "app"}, {"isStarred", false}},
                                       {{"id", "p3"}, {"slug", "recipes"}, {"name", "Recipe Box"}, {"type", "app"},
                                        {"isStarred", false}, {"appStore", {{"trackId", "123456"}}}}}}}));
    for (const char* appearance : {"light", "dark"}) {
        // In the test's own folder: the same test runs at once under another locale.
        const std::string png = folder.file(std::string("window-screenshot-") + appearance + ".png");
        const std::string home = folder.file(std::string("home-") + appearance);
        std::filesystem::create_directories(home);
        const std::string command =
            "env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LUMO_UNDER_TEST=1 LUMO_APPEARANCE=" + std::string(appearance) +
            " LUMO_VANTOR_URL='" + workspace.baseURL() + "' LUMO_VANTOR_TOKEN=member-token HOME='" + home +
            "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home + "/data' XDG_CACHE_HOME='" + home +
            "/cache' LUMO_DB='" + folder.file("Lumo.sqlite") + "' LUMO_SNAPSHOT='" + png +
            "' timeout 120 xvfb-run -a -s '-screen 0 1600x1000x24' '" + LUMO_BINARY + "' >'" +
            folder.file("window.log") + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command << "\n" << readSmallFile(folder.file("window.log")).value_or("");
        const QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << "no screenshot at " << png;
        EXPECT_GE(image.width(), 1100);
        EXPECT_GE(image.height(), 720);
        // The window's background follows the appearance.
        const QColor corner = image.pixelColor(image.width() - 20, image.height() - 60);
        EXPECT_EQ(corner.lightness() < 128, std::string(appearance) == "dark") << appearance;
    }
}

} // namespace
} // namespace lumo::testing
