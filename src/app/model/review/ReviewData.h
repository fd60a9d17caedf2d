#pragma once

#include "app/model/review/ImpactHeadline.h"
#include "impact/CountryReview.h"
#include "impact/VisibilityImpact.h"
#include "research/RankImpact.h"
#include "store/Release.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct KeywordStatus;

// What the review step shows of the release under review, worked out at once from the model's
// fields: the analysis only when it measures this release, the rank moves, one row per country
// and the keyword that fell in most of them.
struct ReviewData {
    // The model's fields the review reads, by reference.
    struct Inputs {
        const Release& release;
        const std::vector<KeywordStatus>& statuses;
        double now; // checks dated after tomorrow are left out
        const std::optional<VisibilityImpact>& visibility;
        bool loading = false;
        bool hasError = false;      // the model holds a report error
        bool hasVantorNote = false; // the model holds a note from the web service
    };

    Release release;
    std::optional<VisibilityImpact> visibility; // of this release, else none
    RankImpact ranks;
    std::vector<CountryReview> rows;
    std::optional<CountryReview::SharedFall> sharedFall;
    std::string shortName;
    ImpactHeadline headline;

    static ReviewData of(const Inputs& inputs, const std::string& appName);

    // "Checking" while the newest numbers are read.
    static ImpactHeadline loadingHeadline(const std::string& version);
    // "Review · 2.4".
    std::string title() const;
    // "Live Mar 4 · Mar 12–18 vs Mar 1–7", or "Live Mar 4 · waiting for Apple's numbers".
    std::string releaseLine() const;
    // "“timer” fell in all 4 countries where it ranked", "… in 3 of 5 countries …".
    static std::string sharedFallTitle(const CountryReview::SharedFall& fall);
    static std::string sharedFallSentence(const CountryReview::SharedFall& fall);
    // "Germany #8 → #31", "Germany #8 → not in top 200".
    static std::string fallEntryText(const CountryReview::SharedFall::Country& entry);
};

} // namespace lumo
