#include "base/HeapTuning.h"

#include <malloc.h>

namespace lumo {

void keepFreedMemoryForReuse() {
    // Blocks up to 32 MiB come from the heap (glibc's largest threshold), and the heap keeps up to
    // 256 MiB of free memory at its top before shrinking.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

} // namespace lumo
