#include "pricing/ReleaseImpact.h"

namespace lumo {

int64_t ReleaseImpact::downloadsBefore() const {
    int64_t sum = 0;
    for (const CountryImpact& country : countries) sum += country.downloadsBefore;
    return sum;
}

int64_t ReleaseImpact::downloadsAfter() const {
    int64_t sum = 0;
    for (const CountryImpact& country : countries) sum += country.downloadsAfter;
    return sum;
}

} // namespace lumo
