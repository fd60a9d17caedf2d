/*
 * Drives a RivalsCard built over the fixture's model and staged data, and checks its entry for
 * watching a rival, its chips, its rank table and the icons its suggestions load. Staged rivals
 * reach the table's rows in two steps: settle() lets the model take them in, then refresh() makes
 * the card show them, and one test leaves out the first step to show which side works out the
 * rows. Sort order and icons live in process-wide stores, TableSort::remembered() and
 * IconCache::shared(), so the tests that depend on them set or clear them themselves.
 */
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/SymbolButton.h"
#include "app/ui/components/Theme.h"
#include "app/ui/overview/RivalChip.h"
#include "app/ui/overview/RivalsCard.h"
#include "app/ui/overview/WatchedRivalChip.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableSortProxy.h"
#include "fakes/FakeHTTPServer.h"

#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QThread>

namespace lumo::testing {
namespace {

class RivalsCardTest : public ModelFixture {
protected:
    // Apps and keywords have to be added before this call, as it makes and starts the model. The
    // app is selected only after the first settle(), and the second lets the selection's own work
    // finish, so the card's first refresh() sees a loaded model.
    std::unique_ptr<RivalsCard> showCard(const TrackedApp& app) {
        makeModel();
        model().start();
        settle();
        model().setSelectedAppID(app.id);
        settle();
        auto card = std::make_unique<RivalsCard>(model(), app);
        card->refresh();
        return card;
    }
};

TEST_F(RivalsCardTest, WatchNeedsAnIDAndAFailedWatchKeepsTheEntry) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    auto card = showCard(app);
    card->entry().setText("not a link");
    EXPECT_FALSE(card->watchButton().isEnabled());
    // The entry accepts a whole store link: what counts is the id in it, here 284882215, while the
    // text before had none.
    card->entry().setText("https://apps.apple.com/us/app/x/id284882215");
    EXPECT_TRUE(card->watchButton().isEnabled());
    card->watchButton().click();
    settle();
    card->refresh();
    // Checked after a refresh() because that is the step which could wipe the entry: the user can
    // correct or retry the link instead of typing it again, while the model holds the error.
    EXPECT_EQ(card->entry().text(), "https://apps.apple.com/us/app/x/id284882215");
    EXPECT_TRUE(model().keywords().rivalError().has_value());
}

TEST_F(RivalsCardTest, AWatchedRivalsChipStopsWithItsQuietSymbol) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    auto card = showCard(app);
    stage().setRivals({{111, "Rival One"}});
    settle();
    card->refresh();
    // Finding exactly one SymbolButton in the whole card also shows that nothing else in it uses
    // one, so stops[0] must belong to the rival's chip.
    const auto stops = card->findChildren<SymbolButton*>();
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops[0]->symbol(), "xmark.circle.fill");
    EXPECT_EQ(stops[0]->colorToken(), ColorToken::secondaryText);
    EXPECT_EQ(stops[0]->toolTip(), "Stop watching");
    stops[0]->click();
    settle();
    EXPECT_TRUE(model().keywords().rivals().empty());
}

TEST_F(RivalsCardTest, WatchedRivalsGetAColumnAndTheTableKeepsItsSortAcrossRefreshes) {
    const TrackedApp app = addApp("a", "Alpha");
    // Fourteen terms ranked 1 to 14: enough rows for the card to offer "Show all 14", and a known
    // best rank for the sort check below.
    for (int i = 0; i < 14; ++i)
        addKeyword("a", "us", "term " + std::to_string(i), {i + 1});
    auto card = showCard(app);
    EXPECT_EQ(card->table(), nullptr);
    stage().setRivals({{111, "Rival One"}});
    settle();
    card->refresh();
    ASSERT_NE(card->table(), nullptr);
    // Keyword, popularity and the app's own rank, then one column for each watched rival: 3 + 1 =
    // 4.
    EXPECT_EQ(card->table()->model()->columnCount(), 4);
    EXPECT_EQ(card->showAllButton().text(), "Show all 14");

    // For ranks, false puts the best one at the top, so row 0 must read "#1" in column 2, the
    // "You" column.
    card->table()->sortBinding().set({"you", false});
    // The pointer is kept to compare identity: a table rebuilt by refresh() could show the same
    // cells and still lose the user's place in it.
    SortableTable* table = card->table();
    card->refresh();
    EXPECT_EQ(card->table(), table) << "ranks changing keeps the table";
    EXPECT_EQ(card->table()->sortBinding().get(), (TableSort{"you", false}));
    const QModelIndex first = card->table()->model()->index(0, 2);
    EXPECT_EQ(first.data(SortableTableModel::cellRole).value<TableCell>().text, "#1");
}

TEST_F(RivalsCardTest, TheTableShowsTheRowsTheModelKeptNotRowsOfItsOwn) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "low", {4}, 10);
    addKeyword("a", "de", "high", {2}, 70);
    addKeyword("a", "us", "high", {std::nullopt}, 70);
    auto card = showCard(app);
    stage().setRivals({{111, "Rival One"}});
    // There is no settle() before this refresh on purpose. The card already knows the rival and
    // makes its table, but the model has not produced rows yet, so the table must be empty.
    card->refresh();
    ASSERT_NE(card->table(), nullptr);
    EXPECT_EQ(card->table()->model()->rowCount(), 0) << "the refresh works out no rows itself";
    card->table()->sortBinding().set({"popularity", false}); // the sort is remembered across tests

    settle();
    card->refresh();
    const auto kept = model().keywords().rivalRows();
    ASSERT_EQ(kept->size(), 3u);
    // Reads through the table's own model, so row numbers are those after sorting, not the order
    // in which the model keeps its rows.
    const auto cellText = [&](int row, int column) {
        const QModelIndex index = card->table()->model()->index(row, column);
        return index.data(SortableTableModel::cellRole).value<TableCell>().text;
    };
    ASSERT_EQ(card->table()->model()->rowCount(), 3);
    // Popularity falls from 70 to 10. The two "high" rows tie at 70 and stand with DE before US,
    // so the expected order is exact.
    const QStringList keywords = {cellText(0, 0), cellText(1, 0), cellText(2, 0)};
    EXPECT_EQ(keywords, (QStringList{"high · DE", "high · US", "low · US"}));
    EXPECT_EQ(cellText(0, 2), "#2");
    // A keyword without a rank (nullopt) shows a dash in the "You" column rather than a number.
    EXPECT_EQ(cellText(1, 2), "—");

    stage().setRivals({{111, "Rival One"}, {222, "Rival Two"}});
    settle();
    card->refresh();
    EXPECT_EQ(card->table()->model()->columnCount(), 5);
    EXPECT_EQ(card->table()->model()->rowCount(), 3) << "a new rival's rows replace the old ones";
    EXPECT_NE(model().keywords().rivalRows(), kept);
}

// The rank table's columns are as wide as their contents, 12 apart from the leading edge: a rank
// stands beside its keyword, not across the card.
TEST_F(RivalsCardTest, TheRankTablesColumnsAreAsWideAsTheirContents) {
    TableSort::remembered().erase("rivals"); // the default sort: no reset link beside the keywords
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "sleep sounds for babies", {4}, 60);
    addKeyword("a", "de", "rain", {12}, 40);
    auto card = showCard(app);
    stage().setRivals({{111, "Rival One"}});
    settle();
    // Far wider than the contents need, so a column that stretched to fill the card would fail the
    // checks below.
    card->resize(1400, 600);
    card->show();
    card->refresh();
    QCoreApplication::processEvents();
    SortableTable* table = card->table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 2);
    // The widest keyword cell, with its country suffix, measured in the font the cells use; the
    // shorter "rain" row must not decide the width.
    const int keyword = QFontMetrics(Theme::font(TextStyle::callout)).horizontalAdvance("sleep sounds for babies · US");
    // A column is as wide as its widest text or its title, whichever is more, plus spacing: 6 for
    // the first column, which has a neighbour on one side only, and 12 for the others.
    EXPECT_EQ(table->columnWidth(0), std::max(keyword, SortHeader::titleWidth("Keyword")) + 6);
    EXPECT_EQ(table->columnWidth(1), SortHeader::titleWidth("Pop.") + 12) << "not a fixed 60";
    EXPECT_EQ(table->columnWidth(2), SortHeader::titleWidth("You") + 12);
    int columns = 0;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        columns += table->columnWidth(column);
    EXPECT_LT(columns, table->viewport()->width() / 2);
}

// `widget` drawn over the card's surface.// `widget` drawn over the card's surface.
QImage rivalsCardPicture(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Theme::color(ColorToken::surface));
    // DrawChildren without DrawWindowBackground leaves out the widget's own background, so the
    // surface filled in above shows wherever the chip paints nothing.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST_F(RivalsCardTest, ChipsAreOutlinesAndAnIconStillLoadingIsABorderColouredSquare) {
    const TrackedApp app = addApp("a", "Alpha");
    addKeyword("a", "us", "alpha term", {9});
    auto card = showCard(app);
    stage().setRivals({{111, "Rival One"}});
    settle();
    card->refresh();
    auto* watched = card->findChild<WatchedRivalChip*>();
    ASSERT_TRUE(watched);
    // The chip takes its preferred size so the pixel positions tested below do not depend on how
    // the card happened to lay it out.
    watched->resize(watched->sizeHint());
    const QImage outline = rivalsCardPicture(*watched);
    const QColor surface = Theme::color(ColorToken::surface);
    const QColor border = Theme::color(ColorToken::border);
    const int middle = outline.height() / 2;
    EXPECT_EQ(outline.pixelColor(0, middle), border) << "a 1-point outline";
    EXPECT_EQ(outline.pixelColor(1, middle), surface) << "no fill inside it";
    EXPECT_EQ(outline.pixelColor(0, 0), surface) << "its corners are rounded";
    EXPECT_EQ(outline.pixelColor(0, 7), border) << "by 6: the edge is straight from there";

    StoreApp proposal;
    proposal.id = 2;
    proposal.name = "Beta";
    proposal.ratings = 12;
    RivalChip chip(proposal);
    chip.resize(chip.sizeHint());
    // Sets the state Qt gives a widget under the pointer, so the hover look can be painted without
    // a real mouse.
    chip.setAttribute(Qt::WA_UnderMouse);
    const QImage face = rivalsCardPicture(chip);
    // x = 2 lies between the outline at 0 and the icon square starting at 5, where a fill would
    // show.
    EXPECT_EQ(face.pixelColor(2, face.height() / 2), surface) << "no fill, even under the pointer";
    // The 22-point square beside the 5-point leading margin, with no letter in it.
    for (const QPoint at : {QPoint(5 + 11, face.height() / 2), QPoint(5 + 6, face.height() / 2 - 5),
                            QPoint(5 + 16, face.height() / 2 + 5)})
        EXPECT_EQ(face.pixelColor(at), border) << at.x() << "," << at.y();
}

TEST_F(RivalsCardTest, SuggestionChipsLoadTheirIconsOffTheGUIThread) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // One path is scripted, /one.png; the suggestion that asks for missing.png gets no picture.
    FakeHTTPServer icons;
    icons.on("GET", "/one.png", FakeResponse{200, {{"Content-Type", "image/png"}}, png.toStdString()});
    // Icon addresses are https only; the fetch hands their paths to the loopback server.
    std::atomic<bool> onGUIThread{false};
    IconCache& cache = IconCache::shared();
    cache.clear();
    // Stands in for the network in the shared cache. The flag is sticky: once a fetch has run on
    // the GUI thread, later ones elsewhere can't reset it.
    cache.setFetch([&](const std::string& url) {
        onGUIThread = onGUIThread || QThread::currentThread() == qApp->thread();
        ImageLoader::Limits limits;
        limits.loopbackHTTP = true;
        return ImageLoader::download(icons.baseURL() + url.substr(url.find('/', 8)), limits);
    });

    // The store ID 1 is what ties the app to the first shot below. It is saved before showCard()
    // so the model loads the app with it.
    TrackedApp app = addApp("a", "Alpha");
    app.storeID = 1;
    server->saveApp(app);
    addKeyword("a", "us", "alpha term", {9});
    auto card = showCard(app);
    const auto shot = [](int64_t id, const std::string& name, int64_t ratings, const std::string& icon) {
        StoreApp shot;
        shot.id = id;
        shot.name = name;
        shot.ratings = ratings;
        shot.iconURL = "https://icons.example.com/" + icon;
        return shot;
    };
    // Shot 1 carries the app's own store ID and is left out, so chips[0] is Beta and chips[1] is
    // Gamma.
    stage().setRivalShots({shot(1, "Alpha", 10, "one.png"), shot(2, "Beta", 12345, "one.png"),
                           shot(3, "Gamma", 7, "missing.png")});
    card->refresh();
    const auto chips = card->findChildren<RivalChip*>();
    ASSERT_EQ(chips.size(), 2) << "the app itself is no suggestion";
    EXPECT_EQ(chips[0]->ratingsText(), QLocale().toString(12345) + " ratings")
        << "grouped as the user reads numbers";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(chips[0])->text(QAccessible::Name),
              "Beta, " + chips[0]->ratingsText())
        << "read as the texts it paints";
    EXPECT_TRUE(QTest::qWaitFor([&] { return chips[0]->hasIcon(); }));
    // Both addresses must have been asked for before the next check means anything; otherwise
    // Gamma's chip could lack its icon merely because its fetch had not run yet.
    EXPECT_TRUE(icons.waitForRequests(2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(chips[1]->hasIcon()) << "a missing icon keeps the plain square";
    EXPECT_FALSE(onGUIThread.load());
    // The shared cache outlives this test, while the fetch above holds references to its local
    // variables, so it is replaced before they go out of scope.
    cache.setFetch([](const std::string&) { return std::nullopt; });
    cache.clear();
}

} // namespace
} // namespace lumo::testing
