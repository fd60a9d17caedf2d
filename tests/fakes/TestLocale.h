#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace lumo::testing {

// Takes the C library's locale from the environment, as the program does. False, having said why,
// when LC_ALL names a locale this machine lacks: a locale run would go on in the C locale and pass
// without testing what its locale changes. A missing locale named by LANG alone leaves the C locale.
inline bool takeEnvironmentLocale() {
    if (std::setlocale(LC_ALL, "") != nullptr) return true;
    const char* named = std::getenv("LC_ALL");
    if (named == nullptr || *named == '\0') return true;
    std::fprintf(stderr,
                 "The locale %s isn't installed on this machine, so nothing could be tested under it. "
                 "Run make deps, which generates the locales the tests run in, or run without LC_ALL.\n",
                 named);
    return false;
}

} // namespace lumo::testing
