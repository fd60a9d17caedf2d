#pragma once

#include "app/model/impact/ImpactTiles.h"
#include "app/model/impact/KeywordMovers.h"
#include "app/model/review/ImpactHeadline.h"
#include "impact/VisibilityImpact.h"
#include "pricing/ReleaseImpact.h"
#include "research/RankImpact.h"
#include "store/Release.h"
#include "store/TrendPoint.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct KeywordStatus;

// Whether the latest update worked, as the overview's summary card shows it: its title row, the
// verdict, the number tiles (from the release's analysis, else the daily sales reports) and the
// keywords that moved most.
struct ImpactSummary {
    struct Inputs {
        const Release& release;
        const std::vector<KeywordStatus>& statuses;
        double now; // checks dated after tomorrow are left out
        const std::vector<TrendPoint>& trend;
        const std::optional<VisibilityImpact>& visibility;
        const std::optional<ReleaseImpact>& sales;
        bool loading = false;
        const std::optional<std::string>& error;
    };

    std::string version;                   // the release's, as stored
    std::string title;                     // "What 2.4 did"
    std::string live;                      // "live Mar 4"
    std::optional<std::string> sourceLine; // only with the release's analysis
    ImpactHeadline headline;
    bool early = true;
    std::vector<MetricTileFace> tiles; // seen, opened (with an analysis), downloads
    RanksTileFace ranks;
    std::optional<ImpactSparkPoints> spark;
    KeywordMovers movers;
    std::optional<VisibilityImpact> visibility; // of this release, else none

    static ImpactSummary of(const Inputs& inputs, const std::string& appName);

    // "Mar 12–18 vs Mar 1–7 · per day · Apple, through Mar 20".
    static std::string sourceLineOf(const VisibilityImpact& analysis);
    static std::string waitingText(const Inputs& inputs);
    static MetricTileFace downloadsFromAnalysis(const VisibilityImpact& analysis, bool early);
    static MetricTileFace downloadsFromSales(const std::optional<ReleaseImpact>& sales);
};

} // namespace lumo
