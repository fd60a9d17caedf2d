#include "ads/PageGuard.h"

#include <functional>

namespace lumo {

bool PageGuard::admits(std::string_view body) {
    const std::size_t hash = std::hash<std::string_view>{}(body);
    if (previousHash_ == hash) return false;
    previousHash_ = hash;
    ++pages_;
    return true;
}

} // namespace lumo
