#include "app/ui/components/PlainText.h"

#include <QTextDocument>

namespace lumo {

QString plainText(const QString& text) {
    // Texts Qt shows as plain already stay as they are, so they wrap as plain tooltips do.
    if (!Qt::mightBeRichText(text)) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace lumo
