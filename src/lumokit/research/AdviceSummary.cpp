#include "research/AdviceSummary.h"

namespace lumo {

AdviceSummary AdviceSummary::tally(const std::vector<KeywordAdvice::Verdict>& verdicts) {
    AdviceSummary summary;
    for (const KeywordAdvice::Verdict verdict : verdicts) {
        switch (verdict) {
        case KeywordAdvice::Verdict::keep:
            ++summary.keep;
            break;
        case KeywordAdvice::Verdict::replace:
            ++summary.replace;
            break;
        case KeywordAdvice::Verdict::try_:
            ++summary.try_;
            break;
        case KeywordAdvice::Verdict::watch:
            ++summary.watch;
            break;
        }
    }
    return summary;
}

} // namespace lumo
