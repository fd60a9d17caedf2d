#include "asc/ASCListing.h"

namespace lumo {

std::string ASCListing::nextVersionHint() const {
    if (!pending) return "Create one above.";
    return pending->versionString + " is " + ASCVersion::stateLabel(pending->state) +
           "; Apple allows the next version once it's released (or removed from review).";
}

} // namespace lumo
