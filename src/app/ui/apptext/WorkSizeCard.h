#pragma once

#include "app/ui/components/Surfaces.h"

class QVBoxLayout;

namespace lumo {

struct WorkSize;

// How many words one more language costs: the app's own text, text in the code and the App Store
// parts.
class WorkSizeCard : public Card {
    Q_OBJECT
public:
    explicit WorkSizeCard(QWidget* parent = nullptr);
    void set(const WorkSize& size);

private:
    ThemedLabel* total_;
    QWidget* lines_;
    ThemedLabel* keywords_;
};

} // namespace lumo
