/*
 * Builds an ASCApp from a tracked app's fields; a missing bundle id becomes empty.
 */
#include "app/model/ListingApp.h"

namespace lumo {

ASCApp listingApp(const TrackedApp& app) {
    ASCApp asc;
    asc.id = *app.ascID;
    asc.name = app.name;
    asc.bundleID = app.bundleID.value_or("");
    asc.primaryLocale = app.primaryLocale;
    return asc;
}

} // namespace lumo
