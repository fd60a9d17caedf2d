#pragma once

#include "app/model/Tone.h"

#include <QRect>

class QPainter;

namespace lumo {

// The trailing edge of a strip that scrolls on beyond it fades into the backdrop: `band` goes from
// clear at its left to the backdrop's colour at its right.
void paintTrailingFade(QPainter& painter, const QRect& band, ColorToken backdrop);

} // namespace lumo
