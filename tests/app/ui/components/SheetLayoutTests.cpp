// A sheet may set its own edges and put a widget at the start of its button row.
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Sheet.h"
#include "app/ui/components/ThemedLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

TEST(SheetLayout, EdgesAndACountBesideTheButtons) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto* sheet = new Sheet(window, QStringLiteral("Countries"));
    auto* first = new QLabel(QStringLiteral("first"), sheet);
    auto* second = new QLabel(QStringLiteral("second"), sheet);
    sheet->content().addWidget(first);
    sheet->content().addWidget(second);
    auto* count = new QLabel(QStringLiteral("3 selected"), sheet);
    sheet->addBesideButtons(count);
    ActionButton& cancel = sheet->addCancelButton(QStringLiteral("Cancel"));
    ActionButton& save = sheet->addDefaultButton(QStringLiteral("Save"));
    sheet->setEdges(20, 12);
    sheet->resize(460, 300);
    sheet->present();
    QCoreApplication::processEvents();

    EXPECT_EQ(sheet->titleLabel().x(), 20);
    EXPECT_EQ(sheet->titleLabel().y(), 20);
    EXPECT_EQ(second->y() - first->geometry().bottom() - 1, 12);
    EXPECT_EQ(sheet->height() - save.geometry().bottom() - 1, 20);
    // The count leads the button row; the buttons keep the trailing end.
    EXPECT_EQ(count->x(), 20);
    EXPECT_NEAR(count->geometry().center().y(), save.geometry().center().y(), 1);
    EXPECT_LT(count->geometry().right(), cancel.x());
    EXPECT_EQ(sheet->width() - save.geometry().right() - 1, 20);
    sheet->close();
}

} // namespace
} // namespace lumo::testing
