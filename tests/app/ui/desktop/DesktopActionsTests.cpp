// Links, files and the clipboard handed to the desktop.
#include "app/ui/desktop/DesktopActions.h"
#include "app/ui/desktop/ProjectChooser.h"
#include "fakes/TempFolder.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace lumo::testing {

// Stands in for the desktop's handlers of https and file addresses.
class OpenedURLs : public QObject {
    Q_OBJECT
public:
    // Qt keeps these handlers for the whole process and calls the slot by its name, so open must
    // stay a slot called exactly that. Schemes that ought to be refused are registered too: one
    // let through by mistake lands in urls and fails the count.
    OpenedURLs() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("javascript"), this, "open");
    }
    ~OpenedURLs() override {
        // The same four schemes as in the constructor; one left out would stay registered for
        // later tests.
        for (const char* scheme : {"https", "file", "http", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.push_back(url); }
};

namespace {

TEST(DesktopActions, OpensOnlyWebPagesAndLocalFiles) {
    OpenedURLs opened;
    // Near cases mark the border: a file address with an empty host opens, one naming otherhost
    // doesn't, and https without a host is refused though its scheme is accepted.
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://apps.apple.com/app/id123", true},
        {"file:///home/someone/Report.csv", true},
        {"http://example.com/", false},
        {"javascript:alert(1)", false},
        {"vantor-lumo://callback?code=1", false},
        {"file://otherhost/share/file", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Emptied each round, so the size below counts this case alone: 1 when it opens, 0 when it
        // is refused.
        opened.urls.clear();
        EXPECT_EQ(DesktopActions::openURL(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
        EXPECT_EQ(opened.urls.size(), c.opens ? 1 : 0) << c.url;
    }
}

TEST(DesktopActions, RevealsAFileByOpeningItsFolderWithoutAFileManager) {
    // The tests have no session bus, so no file manager can show the file itself.
    OpenedURLs opened;
    EXPECT_FALSE(DesktopActions::revealFile(QStringLiteral("relative/file.txt")));
    // The path climbs out of Exports and back in, so the folder opened at the end also shows that
    // the .. was resolved.
    EXPECT_TRUE(DesktopActions::revealFile(QStringLiteral("/home/someone/Exports/../Exports/plan.csv")));
    // Runs the event loop until the address arrives, and stops the test if it doesn't, since
    // front() needs a filled list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.empty(); }));
    EXPECT_EQ(opened.urls.front(), QUrl::fromLocalFile(QStringLiteral("/home/someone/Exports")));
}

TEST(DesktopActions, CopiesTextToTheClipboard) {
    DesktopActions::copyText(QStringLiteral("Planner · Focus <b>timer</b>"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Planner · Focus <b>timer</b>"));
}

TEST(ProjectChooser, TakesProjectFoldersAndStringCatalogs) {
    TempFolder temp;
    const QDir folder(QString::fromStdString(temp.path().string()));
    for (const char* made : {"App.xcodeproj", "App.xcworkspace", "Sources"})
        folder.mkpath(QString::fromLatin1(made));
    for (const char* file : {"Localizable.xcstrings", "notes.txt"}) {
        QFile written(folder.filePath(QString::fromLatin1(file)));
        // Opening for writing is what creates the file; it stays empty, so its content can't tell
        // its kind.
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    }
    // The last name has a project's ending but was never created, so the ending alone isn't
    // enough.
    const struct {
        const char* name;
        bool choosable;
    } cases[] = {{"App.xcodeproj", true}, {"App.xcworkspace", true}, {"Localizable.xcstrings", true},
                 {"Sources", false},      {"notes.txt", false},      {"Missing.xcodeproj", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ProjectChooser::isChoosable(folder.filePath(QString::fromLatin1(c.name))), c.choosable)
            << c.name;

    // Opening a project folder chooses it rather than showing what is inside.
    ProjectChooser dialog;
    dialog.setDirectory(folder);
    dialog.selectFile(QStringLiteral("App.xcodeproj"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), folder.filePath(QStringLiteral("App.xcodeproj")));

    // A dialog of its own, so the first one's accepted result can't colour this one.
    ProjectChooser other;
    other.setDirectory(folder);
    other.selectFile(QStringLiteral("notes.txt"));
    other.accept();
    EXPECT_NE(other.result(), QDialog::Accepted) << "a file of another kind is no choice";
    EXPECT_TRUE(other.chosen().isEmpty());
}

} // namespace
} // namespace lumo::testing

#include "DesktopActionsTests.moc"
