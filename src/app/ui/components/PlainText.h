#pragma once

#include <QString>

namespace lumo {

// The text for a place where Qt guesses the format (tooltips, message boxes, list tooltips), made
// to show as it stands. Qt renders a text that merely looks like HTML as HTML, so a stored or
// agent-written text ("<b>", "<img src=…>") is escaped there; every tooltip goes through this.
QString plainText(const QString& text);

} // namespace lumo
