#pragma once

#include "app/ui/components/Motion.h"

namespace lumo::testing {

// Holds every animation at its first frame until the test moves it, so a busy machine's clock
// cannot finish one before it is looked at.
struct HeldMotion {
    HeldMotion() { Motion::setHeld(true); }
    ~HeldMotion() { Motion::setHeld(false); }
    HeldMotion(const HeldMotion&) = delete;
    HeldMotion& operator=(const HeldMotion&) = delete;
};

} // namespace lumo::testing
