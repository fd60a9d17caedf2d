#pragma once

#include <QWidget>

namespace lumo {

struct KeywordMovers;

// The keywords that moved most since a release: a "Climbed" and a "Slipped" column side by side, or
// one sentence when nothing moved.
class MoversBlock : public QWidget {
    Q_OBJECT
public:
    explicit MoversBlock(const KeywordMovers& movers, QWidget* parent = nullptr);
};

} // namespace lumo
