#pragma once

#include <QWidget>

namespace lumo {

struct KeywordStatus;

// One keyword line: its storefront, the term over its meaning or language, and on the right the
// move since the previous check or, with `rankOnly`, the current rank.
class MoverRow : public QWidget {
    Q_OBJECT
public:
    MoverRow(const KeywordStatus& status, bool rankOnly, QWidget* parent = nullptr);
};

} // namespace lumo
