/*
 * Formats an amount with ICU in the default locale, through formatters cached per thread. `amount`
 * settles the code and the number of decimals, and `moneyFormatter` finds or builds the formatter
 * for that pair. A malformed code or an ICU failure falls back to the plain number followed by the
 * code.
 */
#include "app/model/MoneyText.h"

#include "base/NumberText.h"

#include <cmath>
#include <map>
#include <string>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <utility>

namespace lumo {

namespace {

// Checks the form only, three capital ASCII letters: "usd" and "EURO" fail, while an unassigned
// code such as "ABC" passes.
bool isCurrencyCode(std::string_view code) {
    if (code.size() != 3) return false;
    for (const char c : code)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// Making a formatter reads locale and currency data; a table of prices would make hundreds. Kept
// per thread, for the default locale it was made in.
const icu::number::LocalizedNumberFormatter& moneyFormatter(const std::string& code, bool wholeHundreds,
                                                            const icu::CurrencyUnit& unit) {
    struct Kept {
        std::string locale;
        std::map<std::pair<std::string, bool>, icu::number::LocalizedNumberFormatter> formatters;
    };
    thread_local Kept kept;
    const icu::Locale& locale = icu::Locale::getDefault();
    // The key holds no locale, so formatters made for the previous default locale must go before
    // the lookup.
    if (kept.locale != locale.getName()) {
        kept.locale = locale.getName();
        kept.formatters.clear();
    }
    const auto key = std::make_pair(code, wholeHundreds);
    if (const auto found = kept.formatters.find(key); found != kept.formatters.end()) return found->second;
    // Halves round away from zero: 0.125 in USD gives 0.13, where ICU's default half-even rounding
    // gives 0.12.
    auto formatter =
        icu::number::NumberFormatter::withLocale(locale).unit(unit).roundingMode(UNUM_ROUND_HALFUP);
    if (wholeHundreds) formatter = formatter.precision(icu::number::Precision::integer());
    // A map entry stays put when others are added, so the returned reference holds until a locale
    // change clears the map.
    return kept.formatters.emplace(key, std::move(formatter)).first->second;
}

} // namespace

std::string MoneyText::amount(double amount, std::string_view currency) {
    if (!std::isfinite(amount)) return "—";
    const std::string code = currency.empty() ? std::string("USD") : std::string(currency);
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit unit(icu::UnicodeString::fromUTF8(code).getTerminatedBuffer(), status);
    if (!isCurrencyCode(code) || U_FAILURE(status)) return NumberText::decimal(amount) + " " + code;
    // 1200 and -100 drop their decimals; 99 and 1200.5 keep the currency's own number.
    const bool wholeHundreds = std::fabs(amount) >= 100 && amount == std::round(amount);
    const icu::UnicodeString text =
        moneyFormatter(code, wholeHundreds, unit).formatDouble(amount, status).toString(status);
    if (U_FAILURE(status)) return NumberText::decimal(amount) + " " + code;
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace lumo
