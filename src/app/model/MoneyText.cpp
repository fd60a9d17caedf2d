#include "app/model/MoneyText.h"

#include "base/NumberText.h"

#include <cmath>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace lumo {

namespace {

bool isCurrencyCode(std::string_view code) {
    if (code.size() != 3) return false;
    for (const char c : code)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

} // namespace

std::string MoneyText::amount(double amount, std::string_view currency) {
    if (!std::isfinite(amount)) return "—";
    const std::string code = currency.empty() ? std::string("USD") : std::string(currency);
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit unit(icu::UnicodeString::fromUTF8(code).getTerminatedBuffer(), status);
    if (!isCurrencyCode(code) || U_FAILURE(status)) return NumberText::decimal(amount) + " " + code;
    const bool wholeHundreds = std::fabs(amount) >= 100 && amount == std::round(amount);
    auto formatter = icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
                         .unit(unit)
                         .roundingMode(UNUM_ROUND_HALFUP);
    if (wholeHundreds) formatter = formatter.precision(icu::number::Precision::integer());
    const icu::UnicodeString text = formatter.formatDouble(amount, status).toString(status);
    if (U_FAILURE(status)) return NumberText::decimal(amount) + " " + code;
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace lumo
