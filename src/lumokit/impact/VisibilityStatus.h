#pragma once

#include <string>

namespace lumo {

// Where an app stands with Apple's App Analytics reports.
struct VisibilityStatus {
    enum class Kind {
        ready,               // the engagement report has stored days, through `through`
        notStarted,          // no ongoing report request
        stopped,             // every ongoing request was stopped for inactivity
        waitingForFirstFiles // a request runs, but no engagement day is stored yet
    };

    Kind kind = Kind::notStarted;
    std::string through; // ready: the latest stored engagement day

    bool operator==(const VisibilityStatus&) const = default;

    static VisibilityStatus ready(std::string through) { return {Kind::ready, std::move(through)}; }
    static VisibilityStatus notStarted() { return {Kind::notStarted, {}}; }
    static VisibilityStatus stopped() { return {Kind::stopped, {}}; }
    static VisibilityStatus waitingForFirstFiles() { return {Kind::waitingForFirstFiles, {}}; }
};

} // namespace lumo
