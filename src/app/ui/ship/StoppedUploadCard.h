#pragma once

#include "app/ui/components/Surfaces.h"

namespace lumo {

// Says that the last upload stopped part-way; the footer's Upload button finishes it.
class StoppedUploadCard : public Card {
    Q_OBJECT
public:
    // `started` in seconds since 1970; the distant past when the start can't be read.
    explicit StoppedUploadCard(double started, QWidget* parent = nullptr);
};

} // namespace lumo
