#pragma once

#include "app/ui/components/Surfaces.h"

#include <QString>
#include <vector>

namespace lumo {

// One step of a short guide: a symbol (by its Symbols name), a title and one sentence.
struct GuideStep {
    QString symbol;
    QString title;
    QString text;
};

// A numbered guide of a few steps side by side on one card, each as wide and as tall as the others,
// never cut short vertically.
class HowItWorks : public CardSurface {
    Q_OBJECT
public:
    explicit HowItWorks(const std::vector<GuideStep>& steps, QWidget* parent = nullptr);
};

} // namespace lumo
