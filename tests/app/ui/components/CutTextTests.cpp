// Texts held to a number of lines and cut with "…": what shows, and what a selection of it copies;
// one text of runs in their own styles.
#include "PaintedTexts.h"
#include "app/ui/components/SelectableCutText.h"
#include "app/ui/components/StyledText.h"
#include "app/ui/components/TextCut.h"
#include "app/ui/components/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The tests lean on both ends of this path: "/Users" is its first six characters and "pbxproj" its
// last seven, and a cut in the middle has to leave both in view.
const QString projectPath =
    QStringLiteral("/Users/ana/Projects/Field Notes/FieldNotes.xcodeproj/project.pbxproj");
// Single spaces and no line breaks, so wrapped lines joined with one space give the sentence back
// exactly.
const QString sentence = QStringLiteral(
    "Plan your day with reminders, a calendar that knows your week and lists that share themselves");

TEST(TextCut, ShowsWhatFitsAndMapsEveryShownPartBackToTheWhole) {
    const QFont font = Theme::font(TextStyle::body);
    const QFontMetrics metrics(font);
    // Each row gives the room in pixels and lines, then the lines expected and whether a "…" is.
    // In the last row three lines meet a limit of two, yet no mark is expected: the break past the
    // limit goes, no words do.
    struct Case {
        const char* name;
        QString text;
        int width;
        int lines;
        Qt::TextElideMode mode;
        int shownLines;
        bool cut;
    } cases[] = {
        {"fits", QStringLiteral("Field Notes"), 300, 1, Qt::ElideRight, 1, false},
        {"end, two lines", sentence, 140, 2, Qt::ElideRight, 2, true},
        {"middle, one line", projectPath, 160, 1, Qt::ElideMiddle, 1, true},
        {"middle, two lines", projectPath, 150, 2, Qt::ElideMiddle, 2, true},
        {"line breaks past the limit", QStringLiteral("one\ntwo\nthree"), 300, 2, Qt::ElideRight, 2, false},
    };
    for (const Case& c : cases) {
        const TextCut cut = TextCut::of(c.text, font, c.width, c.lines, c.mode);
        const QStringList lines = cut.lines();
        EXPECT_EQ(lines.size(), c.shownLines) << c.name;
        EXPECT_EQ(cut.isCut(), c.cut) << c.name;
        EXPECT_EQ(cut.shown().count(QChar(0x2026)), c.cut ? 1 : 0) << c.name;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << c.name << ": " << line.toStdString();
        // The range runs over shown() and its end is exclusive. Taken from end to end it must
        // return the source exactly, with hidden text restored and nothing left over from wrapping
        // or the mark.
        EXPECT_EQ(cut.wholeOf(c.text, 0, static_cast<int>(cut.shown().size())), c.text) << c.name;
    }

    const TextCut end = TextCut::of(sentence, font, 140, 2);
    EXPECT_TRUE(end.lines().back().endsWith(QChar(0x2026)));
    EXPECT_TRUE(sentence.startsWith(end.lines().front())) << "the first line stays as the text wraps";
    const int ellipsis = static_cast<int>(end.shown().size()) - 1;
    // The last line without its mark is looked up in the sentence, and the rest starts right after
    // it. Were that line "reminders, a…", 13 characters, the hidden part would begin 12 characters
    // past the match.
    EXPECT_EQ(end.wholeOf(sentence, ellipsis, ellipsis + 1),
              sentence.mid(sentence.indexOf(end.lines().back().chopped(1)) + end.lines().back().size() - 1))
        << "the \"…\" stands for the rest";

    const TextCut middle = TextCut::of(projectPath, font, 160, 1, Qt::ElideMiddle);
    EXPECT_TRUE(middle.shown().startsWith(QStringLiteral("/Users")));
    EXPECT_TRUE(middle.shown().endsWith(QStringLiteral("pbxproj")));
    const int hidden = static_cast<int>(middle.shown().indexOf(QChar(0x2026)));
    // Three shown characters: the mark and one neighbour on each side. If the mark counted only as
    // itself the result would be 3 long, so a longer, unbroken piece of the path proves it was
    // widened.
    const QString covered = middle.wholeOf(projectPath, hidden - 1, hidden + 2);
    EXPECT_TRUE(projectPath.contains(covered));
    EXPECT_GT(covered.size(), 3) << "a selection over the \"…\" takes the hidden middle with it";
}

// A page that holds the text at a width that cuts it.
struct CutPage {
    QWidget page;
    // Owned by the page as its child, so it lives only as long as the CutPage does.
    SelectableCutText* path;

    explicit CutPage(int lines) {
        auto* column = new QVBoxLayout(&page);
        path = new SelectableCutText(projectPath, ColorToken::secondaryText, Theme::font(TextStyle::callout),
                                     &page);
        path->setCut(lines, Qt::ElideMiddle);
        column->addWidget(path);
        column->addStretch(1);
        page.resize(200, 200);
        page.show();
        // Lets the layout settle first, since what is cut depends on the width the label is given.
        QCoreApplication::processEvents();
    }
};

TEST(SelectableCutText, CopyingTheSelectionCarriesTheWholeText) {
    CutPage shown(1);
    SelectableCutText& path = *shown.path;
    ASSERT_TRUE(path.isCut());
    EXPECT_TRUE(path.text().contains(QChar(0x2026)));
    EXPECT_EQ(path.wholeText(), projectPath);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&path);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), projectPath) << "a screen reader hears the whole path";

    // The keyboard: focus, select all, copy.
    path.setFocus();
    QTest::keyClick(&path, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(path.hasSelectedText());
    // Emptied first, so that text left from an earlier copy can't pass the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(&path, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), projectPath);

    // Part of it: what it covers, the hidden middle included when it spans the "…".
    path.setSelection(0, 6);
    path.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/Users"));
    const int hidden = static_cast<int>(path.text().indexOf(QChar(0x2026)));
    path.setSelection(hidden, 1);
    const QString middle = path.selectedWholeText();
    EXPECT_GT(middle.size(), 1);
    EXPECT_TRUE(projectPath.contains(middle));
    // Together the three checks pin down the hidden part: longer than the mark, a piece of the
    // path, and nowhere in what is shown.
    EXPECT_FALSE(path.text().contains(middle));

    // The context menu's Copy.
    path.setSelection(0, static_cast<int>(path.text().size()));
    QApplication::clipboard()->clear();
    // The caller owns the menu. It is never opened; triggering the action is enough to run the
    // copy.
    std::unique_ptr<QMenu> menu(path.createContextMenu());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Copy");
    EXPECT_TRUE(actions[0]->isEnabled());
    actions[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), projectPath);
}

TEST(SelectableCutText, ThePointerSelectsAcrossTheCut) {
    CutPage shown(1);
    SelectableCutText& path = *shown.path;
    // One pixel inside each edge at half height, so the drag follows the single line from its
    // start to its end.
    const QPoint from(1, path.height() / 2);
    const QPoint to(path.width() - 1, path.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, from, path.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&path, &press);
    // A move has no button of its own, but the left one is still held, which makes it a drag. The
    // release below is the reverse: left as the cause, none held.
    QMouseEvent move(QEvent::MouseMove, to, path.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&path, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, path.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&path, &release);
    ASSERT_TRUE(path.hasSelectedText());
    EXPECT_TRUE(path.selectedText().contains(QChar(0x2026)));
    const QString copied = path.selectedWholeText();
    // The drag ends at pixels, not at characters, so the test asks for a piece of the path and not
    // for all of it.
    EXPECT_TRUE(projectPath.contains(copied));
    EXPECT_GT(copied.size(), path.selectedText().size()) << "the hidden part comes with it";
}

TEST(SelectableCutText, HoldsToItsLinesAtEveryWidth) {
    CutPage shown(2);
    SelectableCutText& path = *shown.path;
    const int line = path.fontMetrics().lineSpacing();
    EXPECT_EQ(path.heightForWidth(120), 2 * line);
    EXPECT_EQ(path.heightForWidth(2000), line) << "a path with room stays on one line";
    // Asking for heights at 120 and 2000 must not change what is shown: at its real width the
    // label still has two lines, hence one break.
    EXPECT_EQ(path.text().count(QLatin1Char('\n')), 1);
    path.setWholeText(QStringLiteral("/tmp"));
    QCoreApplication::processEvents();
    EXPECT_EQ(path.text(), QStringLiteral("/tmp"));
    EXPECT_FALSE(path.isCut());
}

// Runs in their own colours and weights wrap as one paragraph; with a limit the last line shown
// ends in "…", and a text that fits keeps its one line and no mark.
TEST(StyledText, RunsWrapAsOneTextAndACutLastLineEndsInAnEllipsis) {
    StyledText text(TextStyle::body, {{QStringLiteral("Means: "), ColorToken::secondaryText},
                                      {sentence, ColorToken::text, QFont::Bold}});
    const int line = QFontMetrics(Theme::font(TextStyle::body)).lineSpacing();
    // No layout holds this widget, so the test sizes it before reading the lines. The same is
    // needed again after the limit changes.
    const QStringList all = [&] {
        text.resize(200, text.heightForWidth(200));
        return text.shownText().split('\n');
    }();
    // At least three lines, or the limit of two below would have nothing to hide.
    ASSERT_GE(all.size(), 3);
    EXPECT_TRUE(all[0].startsWith("Means: Plan")) << "the second run goes on right after the first";
    EXPECT_EQ(all.join(' '), "Means: " + sentence);
    // Allows one pixel a line, as the line height is taken from the regular font while the second
    // run is bold.
    EXPECT_NEAR(text.heightForWidth(200), all.size() * line, all.size());

    text.setLineLimit(2);
    text.resize(200, text.heightForWidth(200));
    const QStringList cut = text.shownText().split('\n');
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], all[0]);
    EXPECT_TRUE(cut[1].endsWith(QStringLiteral("…")));
    // "Means: " sits on the first line, so the second is all bold and is measured in that font.
    EXPECT_LE(QFontMetrics(Theme::font(TextStyle::body, QFont::Bold)).horizontalAdvance(cut[1]), 200);
    EXPECT_NEAR(text.heightForWidth(200), 2 * line, 2);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&text)->text(QAccessible::Name), "Means: " + sentence)
        << "heard whole";

    // shownText() carries no colours or weights, so these are checked on what is painted. The
    // first run names no weight and must come out normal.
    text.show();
    const PaintedTexts painted(text);
    const auto* lead = painted.containing("Means");
    const auto* meaning = painted.containing("Plan");
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(meaning, nullptr);
    EXPECT_EQ(lead->color, Theme::color(ColorToken::secondaryText));
    EXPECT_EQ(lead->font.weight(), QFont::Normal);
    EXPECT_EQ(meaning->color, Theme::color(ColorToken::text));
    EXPECT_EQ(meaning->font.weight(), QFont::Bold);

    text.setRuns({{QStringLiteral("Means: "), ColorToken::secondaryText}, {QStringLiteral("dog"), ColorToken::text}});
    text.resize(text.sizeHint());
    EXPECT_EQ(text.shownText(), "Means: dog") << "as wide as it needs, on one line";
    // The hint and the height for its own width must agree, or a layout could give the text the
    // wrong height.
    EXPECT_EQ(text.heightForWidth(text.width()), text.sizeHint().height());
    // With no runs the text empties at once, without a resize.
    text.setRuns({});
    EXPECT_EQ(text.shownText(), "");
}

} // namespace
} // namespace lumo::testing
