#pragma once

#include <QIcon>
#include <QPixmap>

namespace lumo {

// The program's own icon, drawn as a vector picture compiled into the program: the window's, the
// sign-in gate's and, installed from resources/icons/vantor-lumo.svg, the desktop's.
struct ProgramIcon {
    ProgramIcon() = delete;

    static QIcon icon();
    // Sharp at the screen's pixel ratio.
    static QPixmap pixmap(int size, qreal pixelRatio);
};

} // namespace lumo
