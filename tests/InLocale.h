#pragma once

#include <unicode/locid.h>

namespace lumo::testing {

// ICU's default locale for one test, put back afterwards.
class InLocale {
public:
    explicit InLocale(const char* name) : before_(icu::Locale::getDefault()) { set(icu::Locale(name)); }
    ~InLocale() { set(before_); }
    InLocale(const InLocale&) = delete;
    InLocale& operator=(const InLocale&) = delete;

private:
    static void set(const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
    }
    icu::Locale before_;
};

} // namespace lumo::testing
