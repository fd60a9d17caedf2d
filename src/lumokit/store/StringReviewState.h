#pragma once

namespace lumo {

// The review state of one app string draft, decided by StringReviewIndex::state.
enum class StringReviewState { passed, flagged, waiting };

} // namespace lumo
