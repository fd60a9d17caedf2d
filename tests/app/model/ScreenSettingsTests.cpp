// The screens' own settings: kept per user across launches, each screen in its own group.
#include "app/model/ScreenSettings.h"
#include "fakes/TempFolder.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Both screens write the same key, "open", so a shared group would let "us" overwrite "de".
TEST(ScreenSettings, EachScreenKeepsItsOwnValuesAcrossLaunches) {
    TempFolder folder;
    const QString file = QString::fromStdString(folder.file("Vantor Lumo.conf"));
    {
        // The inner block ends this QSettings before the file is opened again; its destructor
        // writes out what is still pending.
        QSettings defaults(file, QSettings::IniFormat);
        ScreenSettings board(defaults, QStringLiteral("board"));
        ScreenSettings rivals(defaults, QStringLiteral("rivals"));
        board.setValue(QStringLiteral("open"), QStringLiteral("de"));
        rivals.setValue(QStringLiteral("open"), QStringLiteral("us"));
        rivals.setValue(QStringLiteral("width"), 320);
        // Stored first and then removed, so that the later read has to fall back to its default,
        // 240, instead of finding 320.
        rivals.remove(QStringLiteral("width"));
    }
    // Stands for the next launch: a fresh object on the same file.
    QSettings again(file, QSettings::IniFormat);
    EXPECT_EQ(ScreenSettings(again, QStringLiteral("board")).value(QStringLiteral("open")).toString(), "de");
    EXPECT_EQ(ScreenSettings(again, QStringLiteral("rivals")).value(QStringLiteral("open")).toString(), "us");
    EXPECT_EQ(ScreenSettings(again, QStringLiteral("rivals")).value(QStringLiteral("width"), 240).toInt(), 240);
}

} // namespace
} // namespace lumo::testing
