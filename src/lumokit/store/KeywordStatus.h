#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store/AdsPopularity.h"
#include "store/KeywordCheck.h"
#include "store/TrackedKeyword.h"

namespace lumo {

// A tracked keyword with its newest checks and its newest Apple Ads figure.
struct KeywordStatus {
    // How the rank changed between the last two checks.
    struct Movement {
        enum class Kind { moved, unchecked, firstCheck, same, entered, dropped };
        Kind kind = Kind::unchecked;
        int64_t places = 0; // for moved: places gained, negative for places lost

        static Movement moved(int64_t places) { return {Kind::moved, places}; }
        static Movement of(Kind kind) { return {kind, 0}; }
        bool operator==(const Movement& other) const {
            return kind == other.kind && (kind != Kind::moved || places == other.places);
        }
    };

    TrackedKeyword keyword;
    std::optional<AdsPopularity> apple;
    std::vector<KeywordCheck> recent; // newest first

    bool operator==(const KeywordStatus&) const = default;

    // The newest check and the one before it, read from `recent` (a status screen holds thousands
    // of statuses, so they are not kept twice). Null when there is no such check.
    const KeywordCheck* latest() const { return recent.empty() ? nullptr : &recent[0]; }
    const KeywordCheck* previous() const { return recent.size() < 2 ? nullptr : &recent[1]; }

    Movement movement() const;
    // Apple's popularity when it has one, else the latest check's, else 0.
    int64_t popularity() const;
    bool hasApplePopularity() const;
};

} // namespace lumo
