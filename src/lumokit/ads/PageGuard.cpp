#include "ads/PageGuard.h"

#include <functional>

namespace lumo {

bool PageGuard::allowsAnotherAfter(std::string_view body) {
    const std::size_t hash = std::hash<std::string_view>{}(body);
    const bool repeated = previousHash_ == hash;
    previousHash_ = hash;
    return !repeated && ++pages_ < maxPages_;
}

} // namespace lumo
