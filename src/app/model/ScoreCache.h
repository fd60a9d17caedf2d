#pragma once

#include "app/model/overview/AuditCardFigures.h"
#include "app/model/BoardRow.h"
#include "research/AuditSummary.h"
#include "research/KeywordAdvice.h"
#include "research/Rivals.h"
#include "store/Proposal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The selected app's costly derived values, worked out on the worker pool after an input changed
// and dropped whole by every write of an input. Every member starts absent.
struct ScoreCache {
    // Shared, so a screen keeps the rows it shows without copying them.
    std::shared_ptr<const std::vector<BoardRow>> board;
    std::optional<AuditSummary> audit;
    std::optional<std::map<int64_t, KeywordAdvice>> advice;
    std::optional<std::map<std::string, int64_t>> previousScores;
    // Outer absent: not computed yet; inner absent: computed, and there is no draft audit.
    std::optional<std::optional<AuditSummary>> draftAudit;
    std::optional<std::vector<Proposal>> previewDrafts;
    // What the country audit card shows of `audit` and `draftAudit`.
    std::optional<AuditCardFigures> auditCard;
    // The rivals card's rows; shared, so the card tells a new result from the one it shows.
    std::shared_ptr<const std::vector<Rivals::Row>> rivalRows;
};

} // namespace lumo
