// Stored and agent-written text shows as it stands, never as markup.
#include "app/ui/components/PlainText.h"
#include "app/ui/components/ThemedLabel.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// A listing draft an agent wrote, holding what Qt would otherwise render as HTML.
const QString markupDraft = QStringLiteral("<b>Focus</b> timer <img src=\"https://tracker.example/p.png\"> "
                                           "&amp; <a href=\"https://x.example\">tap</a>");

TEST(PlainText, LabelsShowAnAgentsMarkupDraftAsWritten) {
    ThemedLabel label(markupDraft);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), markupDraft);
    // Every character of the tags takes room: nothing was read as markup.
    EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(markupDraft));

    ThemedLabel later;
    later.setText(markupDraft);
    EXPECT_GE(later.sizeHint().width(), later.fontMetrics().horizontalAdvance(markupDraft));
}

TEST(PlainText, TooltipsShowMarkupAsWrittenAndLeaveOtherTextAlone) {
    for (const QString& text :
         {markupDraft, QStringLiteral("<p>one</p>\n<p>two</p>"), QStringLiteral("a < b > c")}) {
        QTextDocument shown;
        shown.setHtml(plainText(text));
        EXPECT_EQ(shown.toPlainText().simplified(), QString(text).simplified()) << text.toStdString();
    }
    EXPECT_EQ(plainText(QStringLiteral("Reviewed by Claude · 3 notes")),
              QStringLiteral("Reviewed by Claude · 3 notes"));
    EXPECT_EQ(plainText(QString()), QString());
}

} // namespace
} // namespace lumo::testing
