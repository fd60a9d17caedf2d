#pragma once

#include "app/ui/languages/BoardScene.h"

#include <QFont>
#include <QRect>
#include <cstdint>
#include <optional>
#include <utility>

class QPainter;

namespace lumo {

// How strongly the pointer's shade and the selection's ring show on the squares now: the ones
// coming in and the ones going out, with how far the change has come.
struct BoardMarks {
    BoardHit hover;
    BoardHit unhovered; // its shade fading out
    double hoverIn = 1;
    std::optional<int64_t> selected;
    std::optional<int64_t> unselected; // its ring fading out
    double ringIn = 1;

    double hoverStrength(const BoardHit& cell) const;
    double ringStrength(int64_t id) const;
};

// Draws the keyword board's scene: the panel, the headers, the rows' labels, the squares and the
// footers, each with the kit's fonts and outlines.
struct BoardPainter {
    BoardPainter() = delete;

    static QFont rankFont();
    static QFont badgeFont();
    // The lines of a square's rank and movement badge, centred together in the square.
    static std::pair<QRect, QRect> cellLines(const QRect& square, bool withBadge);
    static QString searchTitle();
    static QString resetText();

    // Draws what of the board lies in `exposed`.
    static void paint(QPainter& painter, const BoardScene& scene, const BoardMarks& marks, const QRect& panel,
                      const QRect& exposed, bool scrolledToEnd);

private:
    static void paintHeader(QPainter& painter, const BoardScene& scene, const BoardPlaced& item);
    static void paintCountryHeader(QPainter& painter, const BoardScene& scene, const BoardPlaced& item);
    static void paintLabel(QPainter& painter, const BoardScene& scene, const BoardPlaced& item);
    static void paintCell(QPainter& painter, const BoardScene& scene, const BoardMarks& marks,
                          const BoardPlaced& item);
    static void paintFooter(QPainter& painter, const BoardScene& scene, const BoardPlaced& item);
};

} // namespace lumo
