#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Currency amounts for the user's locale.
struct MoneyText {
    MoneyText() = delete;

    // The amount in the currency (an ISO 4217 code; empty means "USD"), with the currency's own
    // number of decimals, or none for a whole amount of 100 or more: "$0.99", "$99.00", "$1,200",
    // "¥1,200", "KWD 1.250". A code that is no currency shows after the plain number; an amount that
    // is not finite reads "—".
    static std::string amount(double amount, std::string_view currency);
};

} // namespace lumo
