#pragma once

#include "app/model/review/ReviewComparisons.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace lumo {

// The countries the update changed against everywhere else over the same days: a small table of
// per-day changes, or the sentence that says why there is none.
class ElsewhereBlock : public QWidget {
    Q_OBJECT
public:
    explicit ElsewhereBlock(QWidget* parent = nullptr);
    // The analysis of the release on screen, or null. The same table or sentence is kept as it is.
    void set(const VisibilityImpact* analysis);

private:
    static QString title();

    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    std::optional<ReviewComparisons::Elsewhere> shown_;
};

} // namespace lumo
