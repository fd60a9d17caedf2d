#include "apptext/LanguageCode.h"

#include "base/LumoError.h"
#include "base/Regex.h"

#include <string>

namespace lumo {

bool isLanguageCode(std::string_view code) {
    // Short enough that no pattern work is spent on hostile lengths.
    if (code.empty() || code.size() > 35) return false;
    static const Regex pattern("\\A(?:[A-Za-z]{2,3}|[A-Za-z]{5,8})(?:-[A-Za-z]{4})?(?:-(?:[A-Za-z]{2}|[0-9]{3}))?"
                               "(?:-(?:[A-Za-z0-9]{5,8}|[0-9][A-Za-z0-9]{3}))*\\z");
    return pattern.found(code);
}

void requireLanguageCode(std::string_view code) {
    if (!isLanguageCode(code))
        throw LumoError::badData(
            "\"" + std::string(code.substr(0, 40)) +
            "\" isn't a language code. Use a code such as de, es-419, zh-Hans or pt-BR.");
}

} // namespace lumo
