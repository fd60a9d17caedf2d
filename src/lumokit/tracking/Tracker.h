#pragma once

#include <string>

#include "store/SQLite.h"

namespace lumo {

// The tracking pass: keeps the store's outside facts about tracked apps current.
class Tracker {
public:
    // Records the listing languages of a "listingSnapshot" value (a JSON list of listing texts) whose
    // name, subtitle or keyword field differ from that language's newest listing_history row, observed
    // at the given time (seconds since 1970). A value that is not such a list records nothing. Runs
    // on the store's own connection, inside its call; throws LumoError::badData when a statement fails,
    // keeping what it recorded before.
    static void recordListing(SQLite& db, const std::string& appID, const std::string& snapshot, double at);
};

} // namespace lumo
