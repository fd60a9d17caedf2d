#pragma once

#include "store/PendingVersion.h"
#include "store/Release.h"
#include "store/TrackedApp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Where an app stands in its four-week work cycle: research keywords, get listing changes approved,
// publish them with the next version, let ranks settle for four weeks after it goes live, then
// compare and start again. Worked out from what the store holds on every read; never stored.
struct Cycle {
    enum class Stage { notLive, research, publish, uploaded, inReview, waiting, compare };

    Stage stage = Stage::research;
    std::optional<int64_t> week; // 1 to 4 while waiting
    std::optional<Release> lastRelease;
    std::optional<double> lastCheck; // seconds since 1970
    std::optional<double> nextCheck; // seconds since 1970
    std::string summary;
    std::optional<std::string> question;
    std::optional<PendingVersion> pending; // only while in review

    bool operator==(const Cycle&) const = default;

    // "notLive", "research", ...: the case names.
    static std::string rawValue(Stage stage);

    // In review with a version that waits for the owner: to release it, or held, or rejected.
    bool needsOwner() const;

    // The pure decision. `releases` come newest first; `approved` counts the proposals approved
    // and `uploaded` is the newest upload, both since the newest release went live.
    static Cycle build(const TrackedApp& app, const std::vector<Release>& releases,
                       std::optional<double> lastCheck, int64_t approved, std::optional<double> uploaded,
                       std::optional<double> snoozedUntil, const std::optional<PendingVersion>& pending,
                       double now);
};

} // namespace lumo
