/*
 * Trims the heap under glibc; with another C library the call does nothing.
 */
#include "app/model/runtime/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumo {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace lumo
